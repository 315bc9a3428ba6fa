#pragma once
// What the tests of the login, server setup, server search and handset dialogs share: the
// application-data folder and the shipped display texts, timers the test fires itself, and
// finding a dialog's components by name. Test (GUI) thread only.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support_qt/Artefacts.h"

// A fresh application-data folder and the texts the program ships.
class LoginDialogsEnv {
public:
    const ScopedDataHome& Home() const { return home_; }

private:
    ScopedDataHome home_;
    ScopedDisplayTexts texts_;
};

// The shipped text of a key.
inline QString Shipped(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

// Timers that only fire when the test says so.
class FakeDialogTimers {
public:
    class Timer : public DialogTimer {
    public:
        explicit Timer(std::function<void()> action) : action_(std::move(action)) {}
        void Start(int intervalMs) override
        {
            interval_ = intervalMs;
            active_ = true;
        }
        void Stop() override { active_ = false; }
        bool IsActive() const override { return active_; }
        int Interval() const override { return interval_; }
        // One expiry, as the real timer would give it while armed.
        void Fire()
        {
            ASSERT_TRUE(active_) << "a stopped timer does not fire";
            action_();
        }

    private:
        std::function<void()> action_;
        bool active_ = false;
        int interval_ = 0;
    };

    DialogTimerFactory Factory()
    {
        return [this](QObject*, std::function<void()> action) -> std::unique_ptr<DialogTimer> {
            auto timer = std::make_unique<Timer>(std::move(action));
            made_.push_back(timer.get());
            return timer;
        };
    }
    // The timers in the order the dialog made them; they live as long as the dialog.
    Timer& operator[](std::size_t index) { return *made_.at(index); }

private:
    std::vector<Timer*> made_;
};

template <typename W = QWidget>
W* Part(const QWidget& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no component " << name;
    return widget;
}

inline QString LabelText(const QWidget& dialog, const char* name) { return Part<QLabel>(dialog, name)->text(); }

// The component that has, or will get when the dialog is active, the keyboard focus.
inline std::string FocusName(const QWidget& dialog)
{
    QWidget* focus = dialog.focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string("(none)");
}

// Saves the dialog as an artefact once its layout has taken the texts set when it showed.
inline void Snapshot(QWidget& dialog, const char* name)
{
    QCoreApplication::processEvents();
    EXPECT_FALSE(SaveArtefact(dialog, QString::fromLatin1(name)).isEmpty()) << name;
}
