// The main window's tool bar: the buttons of the most used windows, the skin choice and the
// depth choice of the quote board, laid out by trader type when the menu is built.
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Functions.h"
#include "HttpParameter.h"
#include "IniFile.h"
#include "Lamps.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "Ownership.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// The lamps that the trader-type layout collapses: every lamp but the bulletin lamp.
const char* const kAllLamps[] = {"ifqpic",        "rfqpic",      "rfqrsppic",     "hgpic",         "rspic",
                                 "OTOpic",        "hgContinuePic", "hgRelePic",   "hgExchangePic", "hgTermPic",
                                 "FENGE",         "sfsxpic",     "sfpic",         "sfTermPic",     "sfExchangePic",
                                 "sfContinuePic", "sfRelePic",   "cdsTradePic",   "cdsTerminalPic", "cdsEventPic",
                                 "cdsSettlePic",  "pairPic",     "cdxTradePic",   "cdxTerminalPic", "cdxEventPic",
                                 "cdxSettlePic"};
// A subset of kAllLamps: rspic, pairPic and the cds and cdx lamps are missing, so the fallback
// layout collapses those but leaves them enabled.
const char* const kDisabledLamps[] = {"ifqpic",  "rfqpic",    "rfqrsppic",     "hgpic",         "OTOpic",
                                      "hgContinuePic", "hgRelePic", "hgExchangePic", "hgTermPic", "FENGE",
                                      "sfsxpic", "sfpic",     "sfTermPic",     "sfExchangePic", "sfContinuePic",
                                      "sfRelePic"};
// The width of the bond-connect lamp.
constexpr int kConnectLampWidth = 16;
}  // namespace

// Builds every control once. The buttons and bevels start hidden, and LayoutToolBarForTraderType
// later shows those the trader type gets. It must run before that method and the button lookups,
// which use the pointers set here.
void TMainForm::CreateToolBar() {
  TePanel1 = new QWidget(this);
  TePanel1->setObjectName(u"TePanel1"_s);
  setCentralWidget(TePanel1);
  TeToolBar1 = new QToolBar(this);
  TeToolBar1->setObjectName(u"TeToolBar1"_s);
  TeToolBar1->setMovable(false);
  addToolBar(Qt::TopToolBarArea, TeToolBar1);
  // One row of controls, left-aligned: a hidden control takes no room, so every shown button
  // keeps its place in the order below.
  auto* row = new QWidget(TeToolBar1);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(5);
  TeToolBar1->addWidget(row);
  // The order of the calls below is the order on screen, because each call appends to the row. A
  // null click leaves the button without a handler, as for TeSpeedButton6. Clicks run inside
  // Guard.
  auto button = [&](const char* name, const char16_t* hint, void (TMainForm::*click)()) {
    auto* b = new QToolButton(row);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf16(hint));
    b->setToolTip(QString::fromUtf16(hint));
    b->setAutoRaise(true);
    b->hide();
    layout->addWidget(b);
    if (click) connect(b, &QToolButton::clicked, this, [this, click] { Guard(this, [&] { (this->*click)(); }); });
    return b;
  };
  auto bevel = [&](const char* name) {
    auto* f = new QFrame(row);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->hide();
    layout->addWidget(f);
    return f;
  };
  TeSpeedButton1 = button("TeSpeedButton1", u"报价", &TMainForm::TeSpeedButton1Click);
  TeSpeedButton3 = button("TeSpeedButton3", u"询价", &TMainForm::TeSpeedButton3Click);
  TeSpeedButton4 = button("TeSpeedButton4", u"被询价", &TMainForm::TeSpeedButton4Click);
  TeSpeedButton5 = button("TeSpeedButton5", u"协议交易", &TMainForm::TeSpeedButton5Click);
  TeSpeedButton8 = button("TeSpeedButton8", u"洽谈", &TMainForm::TeSpeedButton8Click);
  TeSpeedButton11 = button("TeSpeedButton11", u"成交数据手工下载", &TMainForm::TeSpeedButton11Click);
  bsSkinBevel1 = bevel("bsSkinBevel1");
  TeSpeedButton12 = button("TeSpeedButton12", u"在线用户", &TMainForm::TeSpeedButton12Click);
  TeSpeedButton6 = button("TeSpeedButton6", u"切换皮肤", nullptr);
  bsSkinBevel2 = bevel("bsSkinBevel2");
  bsSkinSpeedButton1 = button("bsSkinSpeedButton1", u"默认布局", &TMainForm::bsSkinSpeedButton1Click);
  bsSkinSelect = new QComboBox(row);
  bsSkinSelect->setObjectName(u"bsSkinSelect"_s);
  // The items follow the order of SkinNames(), because bsSkinSelectChange uses the combo index to
  // pick from that same list.
  for (const AnsiString& name : TbsSkinData::SkinNames()) bsSkinSelect->addItem(FromGbk(name));
  bsSkinSelect->hide();
  layout->addWidget(bsSkinSelect);
  // Only the user's choice runs the handler; the start-up sets the index and runs it itself.
  connect(bsSkinSelect, &QComboBox::activated, this, [this] { Guard(this, [this] { bsSkinSelectChange(); }); });
  bsSkinStdLabel6 = new QLabel(u"最优报价"_s, row);
  bsSkinStdLabel6->setObjectName(u"bsSkinStdLabel6"_s);
  layout->addWidget(bsSkinStdLabel6);
  expandCounts = new QComboBox(row);
  expandCounts->setObjectName(u"expandCounts"_s);
  // QuoteBoardDepth maps these items by position, so a new or moved entry needs its case there.
  expandCounts->addItems({u"显示5条"_s, u"显示10条"_s, u"显示30条"_s});
  expandCounts->setCurrentIndex(0);
  layout->addWidget(expandCounts);
  connect(expandCounts, &QComboBox::activated, this, [this] { Guard(this, [this] { expandCountsChange(); }); });
  // The stretch takes the spare width at the right end, which keeps the visible controls packed to
  // the left.
  layout->addStretch(1);

  // The skin of the main window and of every window made after it.
  if (bsSkinData1 == nullptr) bsSkinData1 = new TbsSkinData(this);
  TeForm1 = new TbsBusinessSkinForm(this);
  TeForm1->SetSkinData(bsSkinData1);
}

// Sets visibility and lamps for one trader type. Each branch touches only the controls it names
// and relies on the others still being hidden from CreateToolBar. Laying out for "W" and then for
// "N" would leave TeSpeedButton1 shown, since "N" does not list it.
void TMainForm::LayoutToolBarForTraderType(const AnsiString& traderType) {
  auto show = [](std::initializer_list<QWidget*> controls, bool on) {
    for (QWidget* c : controls) c->setVisible(on);
  };
  // Collapsing sets the width to zero and does not hide the lamp, so showing it again takes a new
  // width, as KeepBondConnectLamp does. With all false only ifqpic is collapsed. Lamps that are
  // not found are skipped.
  auto collapse = [this](bool all) {
    if (!all) {
      if (TStatusLamp* l = Lamp("ifqpic")) l->setFixedWidth(0);
      return;
    }
    for (const char* id : kAllLamps)
      if (TStatusLamp* l = Lamp(id)) l->setFixedWidth(0);
  };
  QWidget* const tail[] = {bsSkinSelect, bsSkinStdLabel6, expandCounts, bsSkinSpeedButton1};
  auto showTail = [&](bool on) {
    for (QWidget* c : tail) c->setVisible(on);
  };
  // "B" is the only type that also loses the skin, depth and layout controls; its lamps are left
  // as they are.
  if (traderType == "B") {
    show({TeSpeedButton1, TeSpeedButton3, TeSpeedButton4, TeSpeedButton5, TeSpeedButton11, TeSpeedButton8,
          TeSpeedButton12, bsSkinBevel1, bsSkinBevel2},
         false);
    showTail(false);
  } else if (traderType == "I") {
    show({TeSpeedButton1, TeSpeedButton3, TeSpeedButton4, TeSpeedButton5, TeSpeedButton11, TeSpeedButton8,
          TeSpeedButton12, bsSkinBevel1, bsSkinBevel2},
         false);
    showTail(true);
    collapse(true);
  } else if (traderType == "W") {
    // Differs from "X" and "Z" in two ways: TeSpeedButton5 is not shown, and the ifqpic lamp is
    // collapsed.
    show({TeSpeedButton1, TeSpeedButton3, TeSpeedButton4, TeSpeedButton11, bsSkinBevel1, TeSpeedButton12,
          bsSkinBevel2},
         true);
    showTail(true);
    collapse(false);
  } else if (traderType == "N") {
    show({TeSpeedButton11, TeSpeedButton12}, true);
    showTail(true);
    collapse(false);
  } else if (traderType == "X" || traderType == "Z") {
    show({TeSpeedButton1, TeSpeedButton3, TeSpeedButton4, TeSpeedButton5, TeSpeedButton11, bsSkinBevel1,
          TeSpeedButton12, bsSkinBevel2},
         true);
    showTail(true);
  } else {
    // Any other type, including an empty one, gets the two general buttons and the tail. Its lamps
    // are collapsed, and those in kDisabledLamps are disabled too.
    show({TeSpeedButton11, TeSpeedButton12, bsSkinBevel2}, true);
    showTail(true);
    for (const char* id : kDisabledLamps)
      if (TStatusLamp* l = Lamp(id)) l->setEnabled(false);
    collapse(true);
  }
}

bool TMainForm::MenuHoldsBondConnect() const {
  return GetMenuByKey("YDYCJSB") != nullptr || GetMenuByKey("YDYYXSB") != nullptr;
}

// Gives OTOpic back its width and enabled state, which the layout may have taken away. It
// therefore has to run after LayoutToolBarForTraderType, and after the menu is filled, because the
// menu entries decide whether the lamp is kept.
void TMainForm::KeepBondConnectLamp() {
  if (!MenuHoldsBondConnect()) return;
  if (TStatusLamp* l = Lamp("OTOpic")) {
    l->setEnabled(true);
    l->setFixedWidth(kConnectLampWidth);
  }
}

// Not interchangeable with FunctionButton: TeSpeedButton5 answers to "CWCJ" here but to "BJCWCJ"
// there, and "GHSJXZ" is known only here. Callers must expect null for any other code.
QToolButton* TMainForm::RefusedEntryButton(const AnsiString& code) const {
  if (code == "BJ") return TeSpeedButton1;
  if (code == "XJ") return TeSpeedButton3;
  if (code == "BXJ") return TeSpeedButton4;
  if (code == "CWCJ") return TeSpeedButton5;
  if (code == "GHSJXZ") return TeSpeedButton11;
  return nullptr;
}

QToolButton* TMainForm::FunctionButton(const AnsiString& code) const {
  if (code == "BJ") return TeSpeedButton1;
  if (code == "XJ") return TeSpeedButton3;
  if (code == "BXJ") return TeSpeedButton4;
  if (code == "BJCWCJ") return TeSpeedButton5;
  return nullptr;
}

// ---- The buttons.

void TMainForm::ShowResident(const AnsiString& name) {
  BringWindowForward(ResidentWindow(name));
}

void TMainForm::OpenToolWindow(const AnsiString& code) {
  // The window of the function code under its key, without what the code does afterwards.
  const TFunctionTable::Entry* e = FunctionTable().Find(code);
  // An unknown code, an entry that is not a window or one without a creator is ignored without a
  // message.
  if (e == nullptr || e->kind != TFunctionTable::Entry::Window || !e->create) return;
  // A named local on purpose: it has to live until the window has been opened below.
  const TOpenedFrom from(this);
  QWidget* w = ::OpenOrActivateWindow(e->key, e->create, true, false);
  // Clears only the minimized bit, so a window that was maximized before comes back maximized.
  if (w && (w->windowState() & Qt::WindowMinimized)) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

// The handlers take three routes: OpenToolWindow opens just the window of a code, ShowResident
// brings a resident window forward by name, and DispatchFunctionCode runs the whole function of a
// code.
void TMainForm::TeSpeedButton1Click() { OpenToolWindow("BJ"); }
void TMainForm::TeSpeedButton3Click() { ShowResident("TRfqInfoForm"); }
void TMainForm::TeSpeedButton4Click() { ShowResident("TRfqResponseAreaForm"); }
void TMainForm::TeSpeedButton5Click() { OpenToolWindow("BJCWCJ"); }
void TMainForm::TeSpeedButton8Click() { ShowResident("TChatArea"); }
void TMainForm::TeSpeedButton11Click() { DispatchFunctionCode("GHSJXZ"); }
void TMainForm::TeSpeedButton12Click() { DispatchFunctionCode("ZXYH"); }
void TMainForm::bsSkinSpeedButton1Click() { DispatchFunctionCode("MRBJ"); }

// Applies the chosen skin, remembers it in Config.ini, then runs the same function code as
// bsSkinSpeedButton1Click. Besides the user's choice, the start-up calls it after setting the
// index.
void TMainForm::bsSkinSelectChange() {
  const int index = bsSkinSelect->currentIndex();
  const std::vector<AnsiString> names = TbsSkinData::SkinNames();
  // The index is checked against a freshly read list, because the combo gives -1 when nothing is
  // selected.
  if (index >= 0 && index < static_cast<int>(names.size()) && bsSkinData1 != nullptr) bsSkinData1->SetSkin(names[index]);
  skinIndex = index;
  TIniFile ini(BaseFolder + "/Config.ini");
  // The position is stored, not the skin's name, so reordering SkinNames() would change what a
  // saved value selects.
  ini.WriteString("SKINLIST", "DEFAULT", std::to_string(index));
  ini.UpdateFile();
  DispatchFunctionCode("MRBJ");
}

// Rows per board for the chosen item: index 1 gives 10 and index 2 gives 30. The first item, and
// -1 for no selection, give 5.
int TMainForm::QuoteBoardDepth() const {
  switch (expandCounts->currentIndex()) {
    case 1: return 10;
    case 2: return 30;
    default: return 5;
  }
}

void TMainForm::expandCountsChange() {
  // Set before the handler is called, because the handler reads the request during that call. With
  // no handler registered, the request simply stays set.
  quoteBoardRebuild = true;
  // The quote board takes the request through its quote handler: an empty batch with the
  // request set rebuilds its boards with QuoteBoardDepth().
  auto& routes = PushRoutes();
  auto it = routes.find("OnBOQMsg");
  // The second test matters because calling an empty std::function throws std::bad_function_call.
  if (it != routes.end() && it->second) it->second("");
}
