#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QRandomGenerator>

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
