// The toolbar, its menus and the dial-number field: what each button asks of the phone commander,
// and which buttons the commander's available-command mask enables.
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <vector>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppExeFileInfo.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PagingZone.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/presentation/dialogs/TAboutForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TCallRecOptsForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TFavsSelForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TLegendForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TSwbOptsForm.h"
#include "pc_clients/dorvane/presentation/frames/PageCtlTab.h"
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "pc_clients/dorvane/presentation/mainwindow/ShellOpenRequest.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

// HelpFilePath joins this name to the executable's folder.
constexpr const char* kHelpFileName = "DorvaneHelp.pdf";

// The buttons that follow the mask, by MaskButton.
constexpr const char* kMaskButtonNames[] = {"barbtnAnswer",    "barbtnRelease", "barbtnHoldResume",
                                            "barbtnPark",      "barbtnXfr",     "barbtnXfrToVmail",
                                            "barbtnCancelXfr", "barbtnDSS",     "barbtnRecord"};

// Each pair links an action's object name to its display-text key. setDisplayTexts dereferences
// Button(name) for every entry, so each name listed must be one that buildToolbars registers.
struct TextOfButton {
    const char* button;
    const char* key;
};
constexpr TextOfButton kButtonTexts[] = {
    {"barbtnAnswer", "MNFRM_Answer"},
    {"barbtnRelease", "MNFRM_Release"},
    {"barbtnHoldResume", "MNFRM_Hold_Resume"},
    {"barbtnPark", "MNFRM_Park"},
    {"barbtnXfr", "MNFRM_Transfer"},
    {"barbtnXfrToVmail", "MNFRM_Transfer_To_Vmail"},
    {"barbtnCancelXfr", "MNFRM_Cancel_Transfer"},
    {"barbtnDSS", "MNFRM_DSS"},
    {"barbtnPage", "MNFRM_Page"},
    {"barbtnHelp", "MNFRM_Help"},
    {"barbtnDorvaneHelp", "MNFRM_DV_Help"},
    {"barbtnAbout", "MNFRM_About"},
    {"barbtnLegend", "MNFRM_Legend"},
    {"barbtnClearDialNum", "MNFRM_ClearDialNum"},
    {"barbtnDial", "MNFRM_Dial"},
    {"barbtnOptions", "MNFRM_Options"},
    {"barbtnRecord", "MNFRM_Start_Stop_Record"},
    {"barbtnCallRecOpts", "MNFRM_CallRecOpts"},
    {"barbtnSwbOpts", "MNFRM_SwbOpts"},
    {"barbtnFavsSel", "MNFRM_FavsSel"},
};

// This fetches the localized text through a fresh DisplayText on each call.
QString Text(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

QMenu* makeMenu(QWidget* owner, const char* name)
{
    // The menu is a Qt child of its owner, so it is deleted with the owner.
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

// Returns null for a name that addButton never registered.
QAction* TMainForm::Button(const char* name) const
{
    const auto found = buttons_.find(name);
    return found != buttons_.end() ? found->second : nullptr;
}

// The text starts as "#" plus the name until setDisplayTexts replaces it. A null handler leaves
// the caller to connect a tagged handler itself, as Page and Dial do. A null bar only registers
// the action, for use in a menu or a menu button. Registering a name again overwrites its map
// entry.
QAction* TMainForm::addButton(QToolBar* bar, const char* name, void (TMainForm::*handler)())
{
    auto* action = new QAction(QStringLiteral("#") + QString::fromLatin1(name), this);
    action->setObjectName(QString::fromLatin1(name));
    if (handler != nullptr)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    buttons_[name] = action;
    if (bar != nullptr)
        bar->addAction(action);
    return action;
}

QToolButton* TMainForm::addMenuButton(QToolBar* bar, QAction* action, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setMenu(menu);
    // With MenuButtonPopup, a click on the main part triggers the action and the arrow opens the
    // menu. The button's name gets "Button" appended, so "barbtnPage" becomes "barbtnPageButton".
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// The menus are made first because the menu buttons and entries below attach to them. Button
// states are set last, after every action is registered.
void TMainForm::buildToolbars()
{
    barPopupMenuPage_ = makeMenu(this, "barPopupMenuPage");
    barPopupMenuDial_ = makeMenu(this, "barPopupMenuDial");
    barPopupMenuHelp_ = makeMenu(this, "barPopupMenuHelp");
    barPopupMenuOpts_ = makeMenu(this, "barPopupMenuOpts");

    generalToolbar_ = new QToolBar(QStringLiteral("General Toolbar"), this);
    generalToolbar_->setObjectName(QStringLiteral("Toolbar"));
    QToolBar* bar = generalToolbar_;
    addButton(bar, "barbtnAnswer", &TMainForm::barbtnAnswerClick);
    addButton(bar, "barbtnRelease", &TMainForm::barbtnReleaseClick);
    bar->addSeparator();
    addButton(bar, "barbtnHoldResume", &TMainForm::barbtnHoldResumeClick);
    bar->addSeparator();
    addButton(bar, "barbtnXfr", &TMainForm::barbtnXfrClick);
    addButton(bar, "barbtnXfrToVmail", &TMainForm::barbtnXfrToVmailClick);
    addButton(bar, "barbtnCancelXfr", &TMainForm::barbtnCancelXfrClick);
    bar->addSeparator();
    addButton(bar, "barbtnPark", &TMainForm::barbtnParkClick);
    addButton(bar, "barbtnDSS", &TMainForm::barbtnDSSClick);
    QAction* page = addButton(nullptr, "barbtnPage", nullptr);
    // pageTag_ is read when the button is clicked, not when it is connected. The default zone that
    // buildPageMenu sets later is therefore the one that gets dialed.
    connect(page, &QAction::triggered, this, [this] { barbtnPageClick(pageTag_); });
    addMenuButton(bar, page, barPopupMenuPage_);
    bar->addSeparator();
    addButton(bar, "barbtnRecord", &TMainForm::barbtnRecordClick);
    bar->addSeparator();
    addButton(bar, "barbtnOptions", &TMainForm::barbtnOptionsClick);
    addMenuButton(bar, addButton(nullptr, "barbtnHelp", &TMainForm::barbtnHelpClick), barPopupMenuHelp_);

    barPopupMenuHelp_->addAction(addButton(nullptr, "barbtnDorvaneHelp", &TMainForm::barbtnDorvaneHelpClick));
    barPopupMenuHelp_->addAction(addButton(nullptr, "barbtnLegend", &TMainForm::barbtnLegendClick));
    barPopupMenuHelp_->addAction(addButton(nullptr, "barbtnAbout", &TMainForm::barbtnAboutClick));
    barPopupMenuOpts_->addAction(addButton(nullptr, "barbtnCallRecOpts", &TMainForm::barbtnCallRecOptsClick));
    barPopupMenuOpts_->addAction(addButton(nullptr, "barbtnSwbOpts", &TMainForm::barbtnSwbOptsClick));
    barPopupMenuOpts_->addAction(addButton(nullptr, "barbtnFavsSel", &TMainForm::barbtnFavsSelClick));

    dialingToolbar_ = new QToolBar(QStringLiteral("Dialing Toolbar"), this);
    dialingToolbar_->setObjectName(QStringLiteral("DialingToolbar"));
    // The dialing bar sits at the right end of the toolbar row.
    auto* spacer = new QWidget(dialingToolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dialingToolbar_->addWidget(spacer);
    QAction* dial = addButton(nullptr, "barbtnDial", nullptr);
    // The main Dial button always uses tag 0, the first entry of dialMenuApps_.
    connect(dial, &QAction::triggered, this, [this] { barbtnDialClick(0); });
    addMenuButton(dialingToolbar_, dial, barPopupMenuDial_);
    barlbDialNumber_ = new QLabel(dialingToolbar_);
    barlbDialNumber_->setObjectName(QStringLiteral("barlbDialNumber"));
    // This is the same fixed size that showDialNumber paints its pixmap at.
    barlbDialNumber_->setFixedSize(kDialNumberWidth, kDialNumberHeight);
    dialingToolbar_->addWidget(barlbDialNumber_);
    addButton(dialingToolbar_, "barbtnClearDialNum", &TMainForm::barbtnClearDialNumClick);

    for (QMenu* menu : {barPopupMenuPage_, barPopupMenuDial_, barPopupMenuHelp_, barPopupMenuOpts_})
        menu->setFont(look::BarFont());
    for (QToolBar* toolbar : {generalToolbar_, dialingToolbar_}) {
        toolbar->setFont(look::BarFont());
        // The bar manager's narrow buttons: with the style's wider padding both bars would not
        // share one row at the window's default width.
        toolbar->setStyleSheet(QStringLiteral("QToolButton { padding-left: 1px; padding-right: 1px; }"));
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        // With the view action disabled and the context menu blocked, the user cannot hide either
        // bar.
        toolbar->toggleViewAction()->setEnabled(false);
        toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
        addToolBar(Qt::TopToolBarArea, toolbar);
    }
    // This must run after both bars exist, since it searches them for their overflow buttons.
    foldOverflowOnEscape();
    // Nothing is available before the commander's first report.
    for (const char* name : kMaskButtonNames)
        Button(name)->setEnabled(false);
    // Only showDialNumber enables this button again, once a number is present.
    Button("barbtnClearDialNum")->setEnabled(false);
}

void TMainForm::foldOverflowOnEscape()
{
    // A bar too narrow for its buttons shows the rest through its overflow button, which unfolds
    // them over the window until the pointer leaves; Escape folds them back, as it closes any
    // popup. The key is taken only while a bar is unfolded.
    auto* fold = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut starts disabled, so Escape goes to its usual targets while no bar is unfolded.
    fold->setEnabled(false);
    std::vector<QToolButton*> overflows;
    for (QToolBar* toolbar : {generalToolbar_, dialingToolbar_}) {
        if (auto* overflow = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            overflows.push_back(overflow);
    }
    for (QToolButton* overflow : overflows) {
        // Each toggle rechecks every overflow button, so Escape stays enabled while any bar is
        // still unfolded. The lambda keeps its own copy of the list.
        connect(overflow, &QToolButton::toggled, fold, [fold, overflows] {
            fold->setEnabled(std::any_of(overflows.begin(), overflows.end(),
                                         [](const QToolButton* button) { return button->isChecked(); }));
        });
        connect(fold, &QShortcut::activated, overflow, [overflow] {
            // Clicking a checked overflow button unchecks it, which folds that bar back.
            if (overflow->isChecked())
                overflow->click();
        });
    }
}

// Each button's tooltip repeats its text. The clear-number hint is set after the loop, because the
// loop would otherwise overwrite it with the button's text.
void TMainForm::setDisplayTexts()
{
    setWindowTitle(Text("MNFRM_Caption"));
    for (const TextOfButton& text : kButtonTexts) {
        QAction* button = Button(text.button);
        button->setText(Text(text.key));
        button->setToolTip(button->text());
    }
    barlbDialNumber_->setToolTip(Text("MNFRM_DialNumber"));
    Button("barbtnClearDialNum")->setToolTip(Text("MNFRM_ClearDialNumHint"));
    setStatusText();
}

// There are three cases. An owner "Front Desk" with extension "204" shows the user prefix plus
// "Front Desk", a comma, then the extension prefix plus "204". An extension alone shows the
// extension prefix plus the number. With neither, the status panel keeps its previous text.
void TMainForm::setStatusText()
{
    PhoneDesc desc;
    StationConfig()->GetPhoneDesc(desc);
    std::string status;
    if (!desc.ownerName.empty()) {
        status = DisplayText().GetText("MNFRM_CurrentUserPrfx") + desc.ownerName;
        if (!desc.extension.empty())
            status += ", " + DisplayText().GetText("MNFRM_ExtensionPrfx") + desc.extension;
    } else if (!desc.extension.empty()) {
        status = DisplayText().GetText("MNFRM_CurrentExtPrfx") + desc.extension;
    }
    if (!status.empty())
        statusPanel_->setText(QString::fromStdString(status));
}

void TMainForm::UpdatedValidCmds(std::uint32_t mask)
{
    // kMaskButtons and kMaskButtonNames pair by index, so the names array must be at least as
    // long. recordAllowed_ is passed with the mask, so the record button can depend on more than
    // the mask.
    for (std::size_t i = 0; i < std::size(kMaskButtons); ++i)
        Button(kMaskButtonNames[i])->setEnabled(IsButtonEnabled(kMaskButtons[i], mask, recordAllowed_));
    AppLogger().Debug("Main", "Cmdr Callback[Updated Valid Commands] mask[0x%08x]\n", mask);
}

void TMainForm::addCommand(std::uint32_t command)
{
    // Every button command goes through a fresh PhoneCtrlCmdr handle.
    PhoneCtrlCmdr commander;
    commander->AddCommand(command);
}

void TMainForm::barbtnAnswerClick() { addCommand(kCmdrAnswer); }
void TMainForm::barbtnReleaseClick() { addCommand(kCmdrEnd); }
void TMainForm::barbtnHoldResumeClick() { addCommand(kCmdrHoldOrResume); }
void TMainForm::barbtnParkClick() { addCommand(kCmdrPark); }
void TMainForm::barbtnCancelXfrClick() { addCommand(kCmdrCancelTransfer); }
void TMainForm::barbtnDSSClick() { addCommand(kCmdrIntercom); }
void TMainForm::barbtnRecordClick() { addCommand(kCmdrStartOrStopRecordCall); }

void TMainForm::barbtnXfrClick()
{
    // The hand cursor is set before the transfer command is queued.
    setHandCursor(true);
    addCommand(kCmdrTransfer);
}

void TMainForm::barbtnXfrToVmailClick()
{
    setHandCursor(true);
    addCommand(kCmdrTransferToVoicemail);
}

void TMainForm::buildDialMenu()
{
    PhoneDesc desc;
    StationConfig()->GetPhoneDesc(desc);
    StationAppearanceConfig station;
    StationConfig()->GetStationAppearanceConfig(station);
    // Each menu entry's tag is its index in dialMenuApps_, and barbtnDialClick uses that tag to
    // find the app.
    dialMenuApps_ = MakeStationCallApps(desc.appearanceName, station.callAppearances);
    for (std::size_t i = 0; i < dialMenuApps_.size(); ++i) {
        QAction* entry =
            barPopupMenuDial_->addAction(QString::fromStdString(EscapeMenuCaption(dialMenuApps_[i]->GetName())));
        const int tag = static_cast<int>(i);
        connect(entry, &QAction::triggered, this, [this, tag] { barbtnDialClick(tag); });
    }
}

void TMainForm::barbtnDialClick(int tag)
{
    // An out-of-range tag is ignored. For example, the Dial button sends tag 0, which does nothing
    // while dialMenuApps_ is empty.
    if (tag < 0 || static_cast<std::size_t>(tag) >= dialMenuApps_.size())
        return;
    StationCallApp* app = dialMenuApps_[static_cast<std::size_t>(tag)].get();
    PhoneCtrlCmdr commander;
    // The call order depends on the case. With a number typed, the dial command is queued first
    // and then the app parameter. Without one, the parameter comes first and then create-call.
    if (dialNumberPresent_) {
        commander->AddCommand(kCmdrDialNumber);
        commander->AddCmdParam(app, kOwnerDialMenu, app->GetID());
    } else {
        commander->AddCmdParam(app, kOwnerDialMenu, app->GetID());
        commander->AddCommand(kCmdrCreateCall);
    }
}

void TMainForm::buildPageMenu()
{
    ServerConfig config;
    std::vector<const CfgPagingZone*> zones;
    // The zones are replaced only when the config reports them. The default index is computed
    // against pagingZones_, so this line must come before the default is looked up.
    if (config->GetPagingZones(zones))
        pagingZones_ = MakePagingZones(zones);
    std::string plan;
    if (config->GetDefaultPagingNumberPlan(plan))
        pageTag_ = DefaultPagingZoneIndex(pagingZones_, plan);
    for (std::size_t i = 0; i < pagingZones_.size(); ++i) {
        QAction* entry =
            barPopupMenuPage_->addAction(QString::fromStdString(EscapeMenuCaption(pagingZones_[i]->GetName())));
        const int tag = static_cast<int>(i);
        connect(entry, &QAction::triggered, this, [this, tag] { barbtnPageClick(tag); });
    }
}

void TMainForm::barbtnPageClick(int tag)
{
    // pageTag_ may not match any zone, for example when no zones were configured. Such a tag is
    // ignored here.
    if (tag < 0 || static_cast<std::size_t>(tag) >= pagingZones_.size())
        return;
    pagingZones_[static_cast<std::size_t>(tag)]->Dial();
}

// After a clear, the tags already connected to menu entries fall outside the range, and
// barbtnDialClick ignores them.
void TMainForm::clearDialMenuApps() { dialMenuApps_.clear(); }
// After a clear, the page tags fall outside the range, and barbtnPageClick ignores them.
void TMainForm::clearPagingZones() { pagingZones_.clear(); }

void TMainForm::makeDialNumberGlyph()
{
    // This paints a blank white pixmap the size of the label.
    QPixmap glyph(barlbDialNumber_->size());
    glyph.fill(Qt::white);
    barlbDialNumber_->setPixmap(glyph);
}

void TMainForm::showDialNumber(const std::string& text)
{
    QFont font = this->font();
    font.setItalic(true);
    QString shown;
    // An empty text shows the new-call caption instead, and marks that no number is present.
    if (!text.empty()) {
        shown = QString::fromStdString(text);
        dialNumberPresent_ = true;
    } else {
        shown = Text("MNFRM_NewCall");
        dialNumberPresent_ = false;
    }
    QPixmap glyph(kDialNumberWidth, kDialNumberHeight);
    glyph.fill(Qt::white);
    {
        QPainter painter(&glyph);
        painter.setFont(font);
        const QRect inset = glyph.rect().adjusted(2, 2, -2, -2);
        const int textHeight = painter.fontMetrics().height();
        // This centres one text line inside the 2-pixel inset. For example, a height of 22 gives
        // an inset 18 high. With a font height of 14, y is (18-14)/2+2 = 4.
        const int y = (inset.height() - textHeight) / 2 + 2;
        painter.setClipRect(inset);
        // The text box starts at x=5 and ends exactly at the inset's right edge. Its width is
        // inset.right()-4, which is the label width minus 7.
        painter.drawText(QRect(5, y, inset.right() - 5 + 1, textHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    barlbDialNumber_->setPixmap(glyph);
    // The label shows only a pixmap, so the shown text is also given to accessibility tools here.
    barlbDialNumber_->setAccessibleName(shown);
    Button("barbtnClearDialNum")->setEnabled(dialNumberPresent_);
}

void TMainForm::barbtnClearDialNumClick()
{
    using namespace SWBTABOPTS;
    // Every tab's selection is cleared except the active-calls tab's, which is left out of this
    // list.
    for (const SwbTabID id : {kTabDir, kTabAutoAtt, kTabPkgOrb, kTabCallQ, kTabCallMon, kTabHist, kTabFav})
        RunHook(pane(id).clearSelection);
}

std::string TMainForm::HelpFilePath()
{
    std::string folder;
    try {
        AppExeFileInfo().GetExeDir(folder);
    } catch (...) {
        folder.clear();
    }
    // A slash is added only when the folder does not already end in one.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + kHelpFileName;
}

void TMainForm::barbtnHelpClick() { barbtnDorvaneHelpClick(); }

void TMainForm::barbtnDorvaneHelpClick()
{
    const std::string path = HelpFilePath();
    // The opener may take seconds to say that it failed: the window does not wait for it.
    ShellOpenRequest::Start(*this, path, [this, path] {
        AppLogger().Error("Main", "ShellOpen() failed to open help file\n");
        // A window that has closed meanwhile opens no box.
        if (closed_)
            return;
        // Without a viewer the user would see nothing at all; the document can still be opened by hand.
        const DisplayText texts;
        openChild(MakeWindowNotice(this, QMessageBox::Information, texts.GetText("MNFRM_DV_Help"),
                                   texts.GetText("MNFRM_HelpNotOpened"), "HelpNotOpenedBox", path));
    });
}

void TMainForm::barbtnAboutClick() { openChild(new TAboutForm(this)); }

void TMainForm::barbtnLegendClick()
{
    // Nothing happens until legend_ has been created.
    if (legend_) {
        legend_->show();
        legend_->raise();
        // It is not modal, so nothing gives it the keyboard by itself; its Esc and Enter need it.
        legend_->activateWindow();
    }
}

// The options menu pops up at the pointer, not under the button.
void TMainForm::barbtnOptionsClick() { barPopupMenuOpts_->popup(QCursor::pos()); }

void TMainForm::barbtnCallRecOptsClick() { openChild(new TCallRecOptsForm(this)); }

void TMainForm::barbtnFavsSelClick()
{
    // The favourites model shows the dialog's changes as the manager makes them, saved or not.
    auto* form = new TFavsSelForm(this);
    form->setObjectName(QStringLiteral("FavsSelForm"));
    openChild(form);
}

namespace {

// This compares the two selections as sets: order and duplicates are ignored. For example, {Dir,
// Fav} and {Fav, Dir} do not differ.
bool swbTabsDiffer(const SWBTABOPTS::TabSelection& a, const SWBTABOPTS::TabSelection& b)
{
    for (int id = 0; id < SWBTABOPTS::kTabCount; ++id) {
        const auto tab = static_cast<SWBTABOPTS::SwbTabID>(id);
        if (TMainForm::hasSwbTab(a, tab) != TMainForm::hasSwbTab(b, tab))
            return true;
    }
    return false;
}

}  // namespace

void TMainForm::barbtnSwbOptsClick()
{
    SWBTABOPTS::TabSelection selected;
    SWBTABOPTS::LoadSelectedTabs(selected);
    SWBTABOPTS::TabSelection available;
    getAvailableSwbTabs(available);
    SWBTABOPTS::DisplayOptions display;
    SWBTABOPTS::LoadDisplayOptions(display);

    auto* form = new TSwbOptsForm(this);
    form->setObjectName(QStringLiteral("SwbOptsForm"));
    form->SetTabs(available, selected);
    form->SetDialPadDisplay(display);
    // The QPointer lets the result callback find out whether the dialog has already been deleted.
    QPointer<TSwbOptsForm> options(form);
    openChild(form, [this, options, selected, display](int result) {
        if (result != QDialog::Accepted || !options)
            return;
        SWBTABOPTS::TabSelection chosen;
        options->GetSelectedTabs(chosen);
        // The tabs are rebuilt from tabMap_ only when the set of selected tabs has changed. Panes
        // are never rebuilt here.
        if (swbTabsDiffer(selected, chosen)) {
            SWBTABOPTS::SaveSelectedTabs(chosen);
            std::vector<PageCtlTab*> shown;
            for (const auto& [id, tab] : tabMap_) {
                if (hasSwbTab(chosen, id))
                    shown.push_back(tab.get());
            }
            frameSwitchboard_->ClearTabs();
            frameSwitchboard_->SetTabs(shown);
        }
        SWBTABOPTS::DisplayOptions chosenDisplay;
        options->GetDialPadDisplay(chosenDisplay);
        // The dial pad is enabled by the first display option, or by default when the dialog gives
        // none.
        const bool enabled = chosenDisplay.empty() || chosenDisplay.front();
        if (dialPad_.setEnabled)
            dialPad_.setEnabled(enabled);
        // The options are saved only when the stored value is missing or differs. For example, a
        // stored {false} with a chosen {true} is saved.
        if (display.empty() || display.front() != enabled)
            SWBTABOPTS::SaveDisplayOptions(chosenDisplay);
    });
}
