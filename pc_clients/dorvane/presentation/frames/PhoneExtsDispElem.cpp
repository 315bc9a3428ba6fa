/*
 * Builds and paints one row of the phone-extension list. The row holds the extension and name
 * cells, a handset or hot-desk icon near the right end, and a background colour for the
 * extension's state, and it carries a multi-line hint. SetWidths places the cells through the list
 * geometry helper. UpdateTexts reads the PhoneExt each time; it refreshes the cells only when the
 * extension text changed, but always refreshes the colour and hint, and then repaints.
 */
#include "pc_clients/dorvane/presentation/frames/PhoneExtsDispElem.h"

#include <QPainter>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/presentation/frames/ListGeometry.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

PhoneExtsDispElem::PhoneExtsDispElem(ListRowHost& host, int height, QPixmap handsetIcon, QPixmap hotDeskIcon)
    : ListRow(host, height),
      handsetIcon_(std::move(handsetIcon)),
      hotDeskIcon_(std::move(hotDeskIcon)),
      extensionCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      nameCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0)
{
}

PhoneExt& PhoneExtsDispElem::GetPhoneExt() const { return *static_cast<PhoneExt*>(GetElement()); }

void PhoneExtsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    const listgeom::NumberNameCells cells = listgeom::PlanNumberNameCells(margin, widths, kIconRight - 2);
    extensionCell_.SetBounds(kCellTop, cells.numberLeft, cells.numberWidth);
    nameCell_.SetBounds(kCellTop, cells.nameLeft, cells.nameWidth);
}

void PhoneExtsDispElem::UpdateTexts()
{
    const PhoneExt& element = GetPhoneExt();
    const std::string extension = element.GetExtensionText();
    // The name and the handset and hot-desk flags are reread only together with a changed
    // extension text. With the same extension text, the values shown stay as they were.
    if (extension != shownExtensionText_) {
        shownExtensionText_ = extension;
        SetCellText(extensionCell_, extension);
        handset_ = element.IsHandset();
        hotDesk_ = element.IsHotDesk();
        SetCellText(nameCell_, element.GetName());
    }
    // The colour and hint follow the state on every update, whether or not the texts changed.
    SetColour(BackgroundColour(element.GetDisplayState()));
    UpdateHint();
    Repaint();
}

QColor PhoneExtsDispElem::BackgroundColour(int displayState)
{
    switch (displayState) {
    case PhoneExt::kInUse:
        return look::ExtensionInUse();
    case PhoneExt::kRinging:
        return look::ExtensionRinging();
    case PhoneExt::kDoNotDisturb:
        return look::ExtensionDoNotDisturb();
    default:
        // Any other state, such as an idle one, gets the plain list-row colour.
        return look::ListRow();
    }
}

void PhoneExtsDispElem::UpdateHint() { SetHint(HintOf(GetPhoneExt())); }

QString PhoneExtsDispElem::HintOf(const PhoneExt& element)
{
    // The keys are indexed by display state 0 to 3. Any other state falls back to the first key,
    // so state 7 shows the PHNEXT_Idle text.
    static constexpr const char* kStateKeys[] = {"PHNEXT_Idle", "PHNEXT_Active", "PHNEXT_Ringing", "PHNEXT_DND"};
    QString hint;
    // Only a handset gets a state line.
    if (element.IsHandset()) {
        const int state = element.GetDisplayState();
        const char* stateKey = state >= 0 && state <= 3 ? kStateKeys[state] : kStateKeys[0];
        AppendHintLine(hint, HintLine("PHNEXT_State_Hint", QString::fromStdString(DisplayText().GetText(stateKey))));
    }
    // The extension line needs both an extension and a non-empty text for it.
    if (element.HasExtension() && !element.GetExtensionText().empty()) {
        AppendHintLine(hint, HintLine("PHNEXT_Ext_Hint", QString::fromStdString(element.GetExtensionText())));
    }
    if (!element.GetName().empty()) {
        AppendHintLine(hint, HintLine("PHNEXT_Name_Hint", QString::fromStdString(element.GetName())));
    }
    // The presence line appears only for an extension with a user name. An empty presence shows
    // the unknown-presence text instead.
    if (!element.GetUserName().empty()) {
        const std::string presence =
            element.GetPresence().empty() ? DisplayText().GetText("PHNEXT_Pres_Unknown") : element.GetPresence();
        // The presence line always starts a new line, even as the first one.
        hint += QLatin1Char('\n') + HintLine("PHNEXT_Pres_Hint", QString::fromStdString(presence));
    }
    return hint;
}

void PhoneExtsDispElem::PaintContent(QPainter& painter) const
{
    extensionCell_.Draw(painter);
    nameCell_.Draw(painter);
    // The icon is drawn only for a handset, and the hot-desk icon replaces the handset icon when
    // both apply. Its x is kIconRight in from the row's right edge, so it follows width changes.
    if (handset_) {
        painter.drawPixmap(GetWidth() - kIconRight, kIconTop, hotDesk_ ? hotDeskIcon_ : handsetIcon_);
    }
}
