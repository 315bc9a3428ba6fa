#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <utility>
#include <vector>

namespace {

struct AfterDrag {
    QPointer<QObject> context;
    std::function<void()> then;
};

// What the GUI thread knows of the one drag that can run at a time.
bool dragInFlight = false;
std::vector<AfterDrag> afterDrag;

}  // namespace

QDrag* MyCallsDragObj::Create(QObject* source, std::uint32_t callId, bool transferable)
{
    auto* data = new QMimeData;
    if (transferable)
        data->setData(QString::fromLatin1(kMimeType),
                      (processTag() + QLatin1Char(':') + QString::number(callId)).toLatin1());
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    return drag;
}

void MyCallsDragObj::Run(QDrag* drag)
{
    dragInFlight = true;
    drag->exec(Qt::MoveAction);
    dragInFlight = false;
    // Queued, so that they run after the handler that started the drag has returned.
    for (AfterDrag& pending : std::exchange(afterDrag, {})) {
        if (pending.context)
            QMetaObject::invokeMethod(pending.context.data(), std::move(pending.then), Qt::QueuedConnection);
    }
}

bool MyCallsDragObj::InFlight() { return dragInFlight; }

void MyCallsDragObj::CancelThen(QObject* context, std::function<void()> then)
{
    if (!dragInFlight) {
        then();
        return;
    }
    afterDrag.push_back({context, std::move(then)});
    QDrag::cancel();
}

bool MyCallsDragObj::IsMyCallsDrag(const QDropEvent& event) { return DraggedCallId(event).has_value(); }

std::optional<std::uint32_t> MyCallsDragObj::DraggedCallId(const QDropEvent& event)
{
    return DraggedCallId(event.source(), event.mimeData());
}

std::optional<std::uint32_t> MyCallsDragObj::DraggedCallId(const QObject* source, const QMimeData* data)
{
    const QString mimeType = QString::fromLatin1(kMimeType);
    if (source == nullptr || data == nullptr || !data->hasFormat(mimeType)) {
        return std::nullopt;
    }
    const QString text = QString::fromLatin1(data->data(mimeType));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || text.left(colon) != processTag()) {
        return std::nullopt;
    }
    bool ok = false;
    const std::uint32_t callId = text.mid(colon + 1).toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(callId) : std::nullopt;
}

// A random tag of this run of the program, so that data under the private type that some other
// program offers never passes for a call of ours.
const QString& MyCallsDragObj::processTag()
{
    static const QString tag = QString::number(QRandomGenerator::system()->generate64(), 16);
    return tag;
}
