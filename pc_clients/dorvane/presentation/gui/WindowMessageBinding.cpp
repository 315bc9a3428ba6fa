#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>

namespace {

QEvent::Type WindowMessageEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// What a sent message's sender and the GUI thread share: the sender waits on it until the window
// has answered or the binding closes, whichever comes first.
struct SendChannel {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;
};

struct SendAnswer {
    bool done = false;
    platform::LRESULT result = 0;
};

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam)
        : QEvent(WindowMessageEventType()), msg_(msg), wParam_(wParam), lParam_(lParam)
    {
    }
    // Makes the event of a sent message, whose answer goes back through the channel.
    WindowMessageEvent(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam,
                       std::shared_ptr<SendChannel> channel, std::shared_ptr<SendAnswer> answer)
        : WindowMessageEvent(msg, wParam, lParam)
    {
        channel_ = std::move(channel);
        answer_ = std::move(answer);
    }

    platform::LRESULT Deliver(const WindowMessageBinding::Dispatch& dispatch) const
    {
        return dispatch ? dispatch(msg_, wParam_, lParam_) : 0;
    }

    void Answer(platform::LRESULT result) const
    {
        if (!channel_) {
            return;
        }
        {
            std::lock_guard lock(channel_->mutex);
            answer_->done = true;
            answer_->result = result;
        }
        channel_->changed.notify_all();
    }

private:
    std::uint32_t msg_;
    platform::WPARAM wParam_;
    platform::LPARAM lParam_;
    std::shared_ptr<SendChannel> channel_;
    std::shared_ptr<SendAnswer> answer_;
};

}  // namespace

// Lives on the GUI thread; Qt delivers the posted events to it in posting order. Once closed it
// hands what is still delivered to the discard function instead.
class WindowMessageBinding::Receiver : public QObject {
public:
    Receiver(const Dispatch& dispatch, const Dispatch& discard) : dispatch_(dispatch), discard_(discard) {}

    void Close() { closed_ = true; }

    // Qt's event queue orders a poster's writes before the delivery, but its locks are invisible to
    // ThreadSanitizer. Counting each post with a release and reading the count with an acquire at
    // every delivery states the same order where the sanitizer sees it, for the event and for the
    // record its message carries. Any thread.
    void CountPost() { posts_.fetch_add(1, std::memory_order_release); }

    bool event(QEvent* event) override
    {
        posts_.load(std::memory_order_acquire);
        if (event->type() != WindowMessageEventType()) {
            return QObject::event(event);
        }
        const auto* message = static_cast<const WindowMessageEvent*>(event);
        message->Answer(message->Deliver(closed_ ? discard_ : dispatch_));
        return true;
    }

private:
    const Dispatch& dispatch_;
    const Dispatch& discard_;
    bool closed_ = false;
    std::atomic<std::uint64_t> posts_ = 0;
};

// What the registry calls: posts queue an event; a send from the GUI thread itself is handled at
// once, one from another thread waits for the GUI thread's answer.
class WindowMessageBinding::Sink : public platform::MessageSink {
public:
    Sink(Receiver& receiver, const Dispatch& dispatch) : receiver_(receiver), dispatch_(dispatch) {}

    void Post(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam) override
    {
        PostToReceiver(std::make_unique<WindowMessageEvent>(msg, wParam, lParam));
    }

    platform::LRESULT Send(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam) override
    {
        if (QThread::currentThread() == receiver_.thread()) {
            return dispatch_(msg, wParam, lParam);
        }
        auto answer = std::make_shared<SendAnswer>();
        std::unique_lock lock(channel_->mutex);
        if (channel_->closing) {
            return 0;
        }
        PostToReceiver(std::make_unique<WindowMessageEvent>(msg, wParam, lParam, channel_, answer));
        channel_->changed.wait(lock, [&] { return answer->done || channel_->closing; });
        return answer->done ? answer->result : 0;
    }

    // Wakes every waiting sender with answer 0 and refuses later sends, so that unregistering
    // (which waits for deliveries in progress) never waits on a sender that waits on this thread.
    void Close()
    {
        {
            std::lock_guard lock(channel_->mutex);
            channel_->closing = true;
        }
        channel_->changed.notify_all();
    }

private:
    void PostToReceiver(std::unique_ptr<WindowMessageEvent> event)
    {
        receiver_.CountPost();
        QCoreApplication::postEvent(&receiver_, event.release());  // Qt owns it from here
    }

    Receiver& receiver_;
    const Dispatch& dispatch_;
    std::shared_ptr<SendChannel> channel_ = std::make_shared<SendChannel>();
};

WindowMessageBinding::WindowMessageBinding(Dispatch dispatch, Dispatch discard)
    : dispatch_(std::move(dispatch)),
      discard_(std::move(discard)),
      receiver_(std::make_unique<Receiver>(dispatch_, discard_)),
      sink_(std::make_unique<Sink>(*receiver_, dispatch_)),
      handle_(platform::RegisterWindow(*sink_))
{
}

WindowMessageBinding::~WindowMessageBinding() { Unregister(); }

void WindowMessageBinding::Unregister()
{
    if (handle_ == 0) {
        return;
    }
    sink_->Close();
    platform::UnregisterWindow(handle_);
    handle_ = 0;
    receiver_->Close();
    QCoreApplication::sendPostedEvents(receiver_.get(), WindowMessageEventType());
}
