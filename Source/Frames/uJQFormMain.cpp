/*
 * Builds the main window in code and switches it between home, listing and entrusted-trade modes.
 * The constructor creates the controls, InitForm connects them to the guide file's query pages,
 * the host and the pictures, and FirstShow does what needs the window handle, such as sending the
 * ware-kind query whose answer returns through WndProc. The mode buttons change the market page,
 * the order page and the query tabs together. A timer keeps the trading and settlement labels in
 * step with the login record.
 */
#include "Source/Frames/uJQFormMain.h"

#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Frames/uFrameAnswer.h"
#include "Source/Frames/uFrameLaunch.h"
#include "Source/Frames/uYJFrameOrder.h"
#include "Source/Frames/uYJFrameSpotMarket.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uTradeInstances.h"

namespace {

// A TColor holds blue, green, red from the high byte down, so this is blue 2B, green 29, red 27.
constexpr TColor WindowColor = 0x2B2927;
constexpr int TabBarHeight = 31;
// The height in listing mode, where the answer line (32) and the order entry share the bar.
// Entrusted mode takes the answer line off: 80 - 32 = 48.
constexpr int OrderBarHeight = 80;
constexpr int AnswerLineHeight = 32;
constexpr int ModeButtonWidth = 96;
// The host messages the module's message window takes: notices for the order windows, keys,
// the host's two start-up codes and the host's notice for the order entry.
constexpr UINT HostMessageIds[] = {58635, 58644, 57345, 57346, 58645};

// The bytes of the login record the state labels read.
constexpr std::size_t TradeStateOffset = 40;
// In each pair the state byte comes before its system byte, while the colour functions take the
// system byte first.
constexpr std::size_t SystemStateOffset = 41;
constexpr std::size_t SettleStateOffset = 42;
constexpr std::size_t SettleSystemStateOffset = 43;

// The owner decides who frees the control, the parent where it appears; the two differ for nearly
// every control here, so both are passed.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name)
{
    T* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

TRzTabSheet* MakePage(TComponent* owner, TRzPageControl* pages, const char* name, const std::string& caption)
{
    auto* page = new TRzTabSheet(owner);
    page->SetName(name);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    page->SetColor(WindowColor);
    return page;
}

// With the tabs hidden the user cannot change pages directly; the code selects them through
// SetActivePage. Pages added later are not covered.
void HideTabs(TPageControl* pages)
{
    for (int i = 0; i < pages->PageCount(); ++i)
        pages->Pages(i)->SetTabVisible(false);
}

} // namespace

TfrmJQFormMain::TfrmJQFormMain(TComponent* owner) : TfrmJQFormBase(owner)
{
    SetName("frmJQFormMain");
    SetCaption("即期交易模式");
    SetColor(WindowColor);
    SetWindowState(wsMaximized);
    // The layout must exist before InitForm and FirstShow, which use its controls without checking
    // them for null.
    BuildLayout();
    FBoardGroups = std::make_unique<TStringList>();
}

void TfrmJQFormMain::BuildLayout()
{
    pl_Container->SetColor(WindowColor);
    QelContainer->SetColor(WindowColor);

    Splitter = Make<TRzSplitter>(this, QelContainer, "Splitter");
    Splitter->SetAlign(alClient);
    Splitter->SetColor(WindowColor);
    Splitter->SetOrientation(orVertical);
    Splitter->SetUsePercent(true);
    Splitter->SetPercent(60);
    Splitter->SetHotSpotVisible(true);
    Splitter->SetHotSpotDirection(hsdBoth);
    Splitter->UpperLeft()->SetColor(WindowColor);
    Splitter->LowerRight()->SetColor(WindowColor);
    Splitter->OnChange = [this](TObject* s) { SplitterChange(s); };
    TWinControl* upper = Splitter->UpperLeft();

    // The upper pane from the bottom up: the tab bar, the order bar, the market pages.
    pl_Tab = Make<TPanel>(this, upper, "pl_Tab");
    pl_Tab->SetAlign(alBottom);
    pl_Tab->SetHeight(TabBarHeight);
    pl_Tab->SetBevelOuter(bvNone);
    pl_Tab->SetCaption("");
    pl_Tab->SetColor(WindowColor);

    HScrollBar = Make<TQelFlatScrollBar>(this, pl_Tab, "HScrollBar");
    HScrollBar->SetAlign(alRight);
    HScrollBar->SetWidth(181);

    pl_State = Make<TPanel>(this, pl_Tab, "pl_State");
    pl_State->SetAlign(alRight);
    pl_State->SetWidth(250);
    pl_State->SetBevelOuter(bvNone);
    pl_State->SetCaption("");
    pl_State->SetColor(WindowColor);
    auto label = [this](const char* name, const std::string& caption, int left, int width) {
        TLabel* l = Make<TLabel>(this, pl_State, name);
        l->SetAutoSize(false);
        l->SetBounds(left, 8, width, 16);
        l->SetCaption(caption);
        l->SetParentFont(false);
        l->Font()->SetName("微软雅黑");
        l->Font()->SetHeight(-12);
        l->Font()->SetStyle({fsBold});
        l->Font()->SetColor(0xC0C0C0);
        l->SetTransparent(true);
        return l;
    };
    // The labels stand side by side in the 250 wide panel: 4 + 64 = 68 starts the first value, 126
    // + 64 = 190 the second, which ends at 246. Auto-size is off, so a longer state text is cut
    // rather than pushed into its neighbour.
    lb_TradeStateTitle = label("lb_TradeStateTitle", "交易状态:", 4, 64);
    lb_TradeState = label("lb_TradeState", "开市", 68, 56);
    lb_SetStateTitle = label("lb_SetStateTitle", "交收状态:", 126, 64);
    lb_SetState = label("lb_SetState", "未开始", 190, 56);

    tc_Market = Make<TWareTabControl>(this, pl_Tab, "tc_Market");
    tc_Market->SetAlign(alClient);
    tc_Market->SetTabHeight(TabBarHeight);
    tc_Market->Look().TabStyle = tsRoundCorners;
    tc_Market->Look().BoldCurrentTab = true;
    tc_Market->SetParentFont(false);
    tc_Market->Font()->SetName("微软雅黑");
    tc_Market->Font()->SetHeight(-15);
    tc_Market->SetColor(WindowColor);
    // This tab must stay at index 0: it is selected here and Escape goes back to index 0.
    tc_Market->Tabs()->Add("所有货物");
    tc_Market->SetTabIndex(0);
    tc_Market->SetOwnerDraw(true);

    pc_Order = Make<TRzPageControl>(this, upper, "pc_Order");
    pc_Order->SetAlign(alBottom);
    pc_Order->SetHeight(OrderBarHeight);
    pc_Order->SetColor(WindowColor);
    pc_Order->SetVisible(false);
    ts_OrderSpot = MakePage(this, pc_Order, "ts_OrderSpot", "挂牌");
    ts_OrderEntrust = MakePage(this, pc_Order, "ts_OrderEntrust", "委托受托");
    // The answer line takes the top 32 of the listing page and the order entry fills what is left,
    // so EntrustClick can read the line's height to shrink the bar.
    FrameAnswer1 = TFrameAnswer::Create(this);
    FrameAnswer1->SetName("FrameAnswer1");
    FrameAnswer1->SetParent(ts_OrderSpot);
    FrameAnswer1->SetAlign(alTop);
    FrameAnswer1->SetHeight(AnswerLineHeight);
    YJFrameOrder1 = TYJFrameOrder::Create(this);
    YJFrameOrder1->SetName("YJFrameOrder1");
    YJFrameOrder1->SetParent(ts_OrderSpot);
    YJFrameOrder1->SetAlign(alClient);

    pc_Market = Make<TRzPageControl>(this, upper, "pc_Market");
    pc_Market->SetAlign(alClient);
    pc_Market->SetColor(WindowColor);
    ts_Home = MakePage(this, pc_Market, "ts_Home", "首页");
    ts_Quote = MakePage(this, pc_Market, "ts_Quote", "行情");

    pl_ModeButtons = Make<TPanel>(this, ts_Quote, "pl_ModeButtons");
    pl_ModeButtons->SetAlign(alTop);
    pl_ModeButtons->SetHeight(24);
    pl_ModeButtons->SetBevelOuter(bvNone);
    pl_ModeButtons->SetCaption("");
    pl_ModeButtons->SetColor(WindowColor);
    // The two buttons get the same gradient in opposite directions and different font colours. The
    // listing button starts with the look of the chosen mode, matching the first page of pc_Mode.
    pl_Btn_Spot = MakeModeButton(pl_ModeButtons, "现货挂牌", 0, 0x5A5957, 0x3A3937, clWhite);
    pl_Btn_Spot->SetName("pl_Btn_Spot");
    pl_Btn_Spot->OnClick = [this](TObject* s) { pl_Btn_SpotClick(s); };
    pl_Btn_Entrust = MakeModeButton(pl_ModeButtons, "委托受托", ModeButtonWidth, 0x3A3937, 0x5A5957, 0xC0C0C0);
    pl_Btn_Entrust->SetName("pl_Btn_Entrust");
    pl_Btn_Entrust->OnClick = [this](TObject* s) { pl_Btn_EntrustClick(s); };

    pc_Mode = Make<TRzPageControl>(this, ts_Quote, "pc_Mode");
    pc_Mode->SetAlign(alClient);
    pc_Mode->SetColor(WindowColor);
    ts_ModeSpot = MakePage(this, pc_Mode, "ts_ModeSpot", "挂牌");
    ts_ModeEntrust = MakePage(this, pc_Mode, "ts_ModeEntrust", "委托受托");
    YJSpotMarket = TYJFrameSpotMarket::Create(this);
    YJSpotMarket->SetName("YJSpotMarket");
    YJSpotMarket->SetParent(ts_ModeSpot);
    YJSpotMarket->SetAlign(alClient);

    // The lower pane: the query pages of the guide file.
    pc_Query = Make<TRzPageControl>(this, Splitter->LowerRight(), "pc_Query");
    pc_Query->SetAlign(alClient);
    pc_Query->SetColor(WindowColor);
    pc_Query->SetParentFont(false);
    pc_Query->Font()->SetName("微软雅黑");
    pc_Query->Font()->SetHeight(-12);
    pc_Query->SetTabHeight(24);
    pc_Query->SetOwnerDraw(true);

    pm_WareList = new TPopupMenu(this);
    pm_WareList->SetName("pm_WareList");
    tm_Menu = new TTimer(this);
    tm_Menu->SetName("tm_Menu");
    tm_Menu->SetEnabled(false);
    tm_Menu->SetInterval(50);
    // The timer stops itself at its first tick, so enabling it gives a single period of 50 ms.
    tm_Menu->OnTimer = [this](TObject*) { tm_Menu->SetEnabled(false); };
    tm_UpdateTradeDate = new TTimer(this);
    tm_UpdateTradeDate->SetName("tm_UpdateTradeDate");
    tm_UpdateTradeDate->SetInterval(500);
    tm_UpdateTradeDate->OnTimer = [this](TObject* s) { tm_UpdateTradeDateTimer(s); };

    // The handlers are set last, so selecting the first tab above cannot call them while the
    // window is half built.
    tc_Market->OnChanging = [this](TObject* s, bool& allow) { tc_MarketChanging(s, allow); };
    tc_Market->OnChange = [this](TObject* s) { tc_MarketChange(s); };
    tc_Market->OnCurrentTabClick = [this](int index) { PopupWareMenu(index); };
    pc_Market->OnChange = [this](TObject* s) { pc_MarketChange(s); };
}

TQelPanel* TfrmJQFormMain::MakeModeButton(TWinControl* parent, const std::string& caption, int left, TColor start,
                                          TColor stop, TColor font)
{
    auto* button = new TQelPanel(this);
    button->SetParent(parent);
    // Placed before it is aligned: left-aligned controls keep the order of their places.
    button->SetBounds(left, 0, ModeButtonWidth, 24);
    button->SetAlign(alLeft);
    button->SetCaption(caption);
    button->SetVisualStyle(vsGradient);
    button->SetGradientDirection(gdVerticalEnd);
    button->SetGradientColorStart(start);
    button->SetGradientColorStop(stop);
    button->SetBorderColor(0x1E1E1E);
    button->SetParentFont(false);
    button->Font()->SetName("微软雅黑");
    button->Font()->SetHeight(-12);
    button->Font()->SetStyle({fsBold});
    button->Font()->SetColor(font);
    return button;
}

TfrmJQFormMain::~TfrmJQFormMain()
{
    // Stopped first, so that no tick reads the user's record while the objects below are being
    // taken down.
    tm_UpdateTradeDate->SetEnabled(false);
    FreeTradeInstances();
    FModuleMessage.reset();
    FWareListQuery.reset();
}

// Runs a step that may raise, such as making the frame of a query page whose class is not
// registered. Whatever is thrown is reported by the application and the caller goes on with its
// next statement.
template <class F>
void TfrmJQFormMain::Launch(F call)
{
    try {
        call();
    } catch (...) {
        Application->HandleException(this);
    }
}

// The order matters. If the guide file cannot be read, the launcher's constructor raises and
// nothing below runs: FFrameLaunch stays null, which SetMode checks, and no ware-list query
// exists, which FirstShow checks.
void TfrmJQFormMain::InitForm()
{
    TfrmJQFormBase::InitForm();
    pc_Market->SetDoubleBuffered(true);

    // The query pages exist, hidden, before anything else.
    FFrameLaunch = new TFrameLaunch(this, GetParams()->Paths()->ModuleDir());
    // From here the launcher owns the page control's OnChange; SetMode relies on this when it
    // calls that handler itself.
    FFrameLaunch->Attach(pc_Query);

    InitTradeInstances();

    // Made before the registration below, which hands its window handle to the host's router.
    FModuleMessage = std::make_unique<TModuleMesseage>();
    if (ModuleHost != nullptr) {
        if (IMessageRouter* router = ModuleHost->GetMessageRouter())
            router->RegisterWindow(FModuleMessage->GetHandle(), HostMessageIds, 4);
        THostState state = ModuleHost->GetState();
        if (state.QueryOnly) {
            TSelfParams* params = GetSelfParams();
            int way = params->DownOrderTactic()->OrderWayKind();
            if (params->Config()->V5Style() || way == 2 || way == 3)
                ModuleHost->HostCommand(540, 2, 0);
        }
    }

    HideTabs(pc_Market);
    HideTabs(pc_Mode);
    HideTabs(pc_Order);

    // Loaded before the drawing handlers that use the pictures are set.
    FPictures.Load(GetParams()->Paths()->ModuleDir() + "Resource/");
    // The ware-kind bar is all tab strip; the query pages' strip lies above their pages.
    tc_Market->OnDrawBackground = [this](TCustomTabControl* c, const TRect&, bool& handled) {
        // Without a picture the handler reports the background as not handled, so the control is
        // left to its own drawing.
        FillWithPattern(*c->Canvas(), FPictures.WareBack, c->ClientRect());
        handled = !FPictures.WareBack.Empty();
    };
    tc_Market->OnDrawTab = [this](TCustomTabControl* c, int i, const TRect& r, bool active) {
        DrawWareTab(c, i, r, active);
    };
    pc_Query->OnDrawBackground = [this](TCustomTabControl* c, const TRect& strip, bool& handled) {
        FillWithPattern(*c->Canvas(), FPictures.QueryBack, strip);
        handled = !FPictures.QueryBack.Empty();
    };
    pc_Query->OnDrawTab = [this](TCustomTabControl* c, int i, const TRect& r, bool active) {
        DrawQueryTab(c, i, r, active);
    };

    HScrollBar->SetArrowWidth(7);
    HScrollBar->SetArrowColor(0xC0C0C0);
    HScrollBar->SetScrollButtonSize(21);
    HScrollBar->OnDrawScrollBackground = [](TObject*, TCanvas* c, const TRect& r, TScrollBarKind k) {
        DrawDarkScrollBackground(c, r, k);
    };
    HScrollBar->OnDrawScrollButton = [](TObject*, TCanvas* c, const TRect& r, TScrollBarKind k, bool first, bool) {
        DrawDarkScrollButton(c, r, k, first);
    };
    HScrollBar->OnDrawScrollThumb = [](TObject*, TCanvas* c, const TRect& r, TScrollBarKind k) {
        DrawDarkScrollThumb(c, r, k);
    };

    // The page indexes follow the order of the MakePage calls: 0 is the listing page here and the
    // home page in pc_Market.
    pc_Mode->SetActivePageIndex(0);
    pc_Market->SetActivePageIndex(0);
    // A guide file without pages leaves nothing to select, and an error raised by the change must
    // not keep the queries below from being made.
    Launch([this] {
        if (pc_Query->PageCount() > 0)
            pc_Query->SetActivePageIndex(0);
    });

    // Only created here. FirstShow sends it after setting the window as its owner, while the query
    // made next goes out at once.
    FWareListQuery = TDataBase::Create<TQueryPacket>(std::uint16_t{5425});
    GlobalQueryPacket = TDataBase::Create<TQueryPacket>(std::uint16_t{5426});
    GlobalQueryPacket->Send();
}

void TfrmJQFormMain::FirstShow()
{
    TfrmJQFormBase::FirstShow();
    // A set-up that failed (a guide file that cannot be read) has been reported; the window
    // then shows what it has.
    if (FWareListQuery) {
        FWareListQuery->SetOwnerHandle(Handle());
        FWareListQuery->Send();
    }

    THostState state = GetHostState();
    if (state.QueryOnly)
        Splitter->SetUpperLeftVisible(false);
    std::string hostTrader = ModuleHost != nullptr ? Trim(ModuleHost->GetValue("Trade.TraderID")) : std::string();
    bool sameTrader = SameText(hostTrader, Trim(state.TraderID));
    // A different trader without the quote board gets the lower pane. The same trader, unless
    // query-only, gets it just when KindText is "2". In the remaining cases, such as a different
    // trader with the quote board, the pane is left as it was.
    if (!state.QuoteBoard && !sameTrader)
        Splitter->SetLowerRightVisible(true);
    else if (sameTrader && !state.QueryOnly)
        Splitter->SetLowerRightVisible(state.KindText == "2");

    // Zero or a negative value means no stored share, and the 60 percent from BuildLayout stays.
    int percent = GetSelfParams()->Config()->SplitterPercent();
    if (percent > 0)
        Splitter->SetPercent(percent);
    // Read back from the splitter, so it holds the share really in use, stored or default.
    FHomePercent = Splitter->Percent();

    // The inline frames' one-time set-up, and what they are given.
    YJSpotMarket->InitOnce();
    YJSpotMarket->SetNotifyWindow(Handle());
    YJFrameOrder1->InitOnce();
    YJFrameOrder1->SetAnswerFrame(FrameAnswer1);

    if (GlobalAutoBackDeclare)
        GlobalAutoBackDeclare->SetOwnerHandle(Handle());
    // Mode -1 shows the home kind and also makes the frame of the first query page, so it comes
    // after the frames' set-up.
    SetMode(-1);
}

void TfrmJQFormMain::DoShow()
{
    TfrmJQFormBase::DoShow();
    if (pc_Market->CanFocus())
        pc_Market->SetFocus();
}

// Modes run from -1 to 1 and the launcher's kinds from 0 to 2, hence the + 1: mode -1 gives
// LaunchKindMain, mode 1 gives LaunchKindEntrust. Other values do nothing.
void TfrmJQFormMain::SetMode(int mode)
{
    if (mode < -1 || mode > 1 || FFrameLaunch == nullptr)
        return;
    Launch([this, mode] { FFrameLaunch->ShowKind(mode + 1); });
    // The launcher makes a page's frame when the page control changes to it; the page that
    // was active from the start was never changed to, so the first mode shown shows it.
    if (!FFirstPageShown && pc_Query->ActivePage() != nullptr && pc_Query->OnChange) {
        // Set before the call, so a frame that fails to be made is reported once and not tried
        // again at each mode change.
        FFirstPageShown = true;
        Launch([this] { pc_Query->OnChange(pc_Query); });
    }
}

void TfrmJQFormMain::WndProc(TMessage& message)
{
    // The notice carries the packet number in LParam; 5425 is the ware-list query of InitForm.
    // Notices with other numbers are swallowed too and never reach the base class.
    if (message.Msg == WM_MODULE_NOTIFY) {
        if (message.LParam == 5425)
            LoadWareKinds();
        return;
    }
    TfrmJQFormBase::WndProc(message);
}

void TfrmJQFormMain::KeyDown(WORD& key, TShiftState shift)
{
    // The base goes first and takes the key by reference, so it can change the key before Escape
    // is tested.
    TfrmJQFormBase::KeyDown(key, shift);
    if (key == VK_ESCAPE)
        tc_Market->ChangeTo(0);
}

void TfrmJQFormMain::SplitterChange(TObject*)
{
    // SendMessage returns only when the receiving window has handled the message, so a slow
    // refresh holds up the splitter. Windows whose handle is still zero are skipped.
    for (HWND window : {StatusWindowHandle, RefreshTargetHandle1, RefreshTargetHandle2})
        if (window != 0)
            SendMessage(window, WM_MODULE_REFRESH, 0, rcRefreshAll);
}

void TfrmJQFormMain::tm_UpdateTradeDateTimer(TObject*)
{
    // The timer runs from construction on, so a tick can come before the parameters exist.
    if (!ParamsExist())
        return;
    const TUserClass* user = GetParams()->User();
    const auto* record = static_cast<const unsigned char*>(user->LoginRecord());
    TStateTexts texts;
    // This check, given the record and its size, must pass before bytes 40 to 43 are read below.
    // When it fails, the labels keep their last texts and colours.
    if (!LoginStateTexts(record, user->LoginRecordSize(), texts))
        return;
    lb_TradeState->SetCaption(texts.Trading);
    lb_SetState->SetCaption(texts.Settlement);
    lb_TradeState->Font()->SetColor(
        TradeStateColor(static_cast<char>(record[SystemStateOffset]), static_cast<char>(record[TradeStateOffset])));
    lb_SetState->Font()->SetColor(SettleStateColor(static_cast<char>(record[SettleSystemStateOffset]),
                                                   static_cast<char>(record[SettleStateOffset])));
}

// The states are characters, not numbers. System '0' with trade state '3' gives the on colour;
// system '1' with '3', or system '0' with '1', gives the off colour.
TColor TradeStateColor(char systemState, char tradeState)
{
    bool on = systemState == '0' && (tradeState == '2' || tradeState == '3' || tradeState == '4');
    return on ? StateOnColor : StateOffColor;
}

// The same rule as for trading, with '8' as a further on state.
TColor SettleStateColor(char systemState, char settleState)
{
    bool on = systemState == '0' &&
              (settleState == '2' || settleState == '3' || settleState == '4' || settleState == '8');
    return on ? StateOnColor : StateOffColor;
}

void TfrmJQFormMain::pl_Btn_SpotClick(TObject*)
{
    // Leaving early when the mode is already active also keeps SwapModeButtonLooks right, since a
    // second swap would undo the first.
    if (pc_Mode->ActivePage() == ts_ModeSpot)
        return;
    pc_Mode->SetActivePage(ts_ModeSpot);
    pc_Order->SetActivePage(ts_OrderSpot);
    pc_Order->SetHeight(OrderBarHeight);
    SetMode(0);
    SwapModeButtonLooks();
    // The order entry is given the current ware again on the way back to listing mode.
    YJFrameOrder1->SetWare(FWareID);
}

void TfrmJQFormMain::pl_Btn_EntrustClick(TObject*)
{
    if (pc_Mode->ActivePage() == ts_ModeEntrust)
        return;
    pc_Mode->SetActivePage(ts_ModeEntrust);
    pc_Order->SetActivePage(ts_OrderEntrust);
    // The entrusted page has no answer line, so the bar is lower by that line's height: 80 - 32 =
    // 48 with the height set in BuildLayout.
    pc_Order->SetHeight(OrderBarHeight - FrameAnswer1->Height());
    SetMode(1);
    SwapModeButtonLooks();
}

// Exchanges the colours instead of setting them, so it must run exactly once per real change of
// mode. The listing button's three values are saved first because they are overwritten before the
// other button needs them.
void TfrmJQFormMain::SwapModeButtonLooks()
{
    TColor start = pl_Btn_Spot->GradientColorStart();
    TColor stop = pl_Btn_Spot->GradientColorStop();
    TColor font = pl_Btn_Spot->Font()->Color();
    pl_Btn_Spot->SetGradientColorStart(pl_Btn_Entrust->GradientColorStart());
    pl_Btn_Spot->SetGradientColorStop(pl_Btn_Entrust->GradientColorStop());
    pl_Btn_Spot->Font()->SetColor(pl_Btn_Entrust->Font()->Color());
    pl_Btn_Entrust->SetGradientColorStart(start);
    pl_Btn_Entrust->SetGradientColorStop(stop);
    pl_Btn_Entrust->Font()->SetColor(font);
}

// Stores just the class reference; no window is created here.
void InstallMainFormClass()
{
    MainFormClass = TfrmJQFormMain::StaticClass();
}
