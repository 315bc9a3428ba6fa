#pragma once
// SIGINT, SIGTERM and SIGHUP close the program's windows as a click on their close box would, so
// that Ctrl-C in a terminal, a service stop or a desktop log-out ends the program through its
// normal shut-down order (threads joined, settings and history saved) instead of killing it
// half-way. Nothing that would wait for the user stops that end: what cannot be saved is logged.
//
// GUI thread: made after the QApplication, destroyed before it; one at a time.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void arrived();

    QSocketNotifier* notifier_ = nullptr;
};
