/*
 * Runs two lists fed in different ways: the upper grid of credit lines is fetched by Refresh
 * through FetchText, while the lower grid of applications is filled by the pushed records given to
 * SFAccreditMsg. The answer buttons pass the application last selected to TSFSXConfirm. Other code
 * reaches the window through the global SFAccreditManage, set in the constructor and cleared in
 * the destructor. The push and FormShow share the inbox lamp, lit for news while the window is
 * inactive and put out once it is shown.
 */
#include "Frmsfaccreditmanage.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "Frmsfaccreditadd.h"
#include "Frmsfsxconfirm.h"
#include "HttpClient.h"
#include "InboxForm.h"
#include "Messages.h"
#include "RecordText.h"
#include "SFCredit.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TSFAccreditManage* SFAccreditManage = nullptr;

namespace {

ListSpec CreditListSpec() {
  ListSpec s;
  s.caption = "授信名单管理";
  s.width = 816;
  s.height = 808;
  s.grid = "XMLGrid11";
  s.meta = SFCreditLineMeta(true);
  s.resident = true;
  s.placeGrid = false;
  s.showOnLoad = false;
  s.query.request = {3158, "A~", kQueryServlet, false};
  s.query.fieldRows = true;
  auto self = [](TListForm& f) -> TSFAccreditManage& { return static_cast<TSFAccreditManage&>(f); };
  // btDel works on the upper grid and asks for a selected row through its flag and message; the
  // two answer buttons leave both out, since they need a row of the lower grid, which OpenAnswer
  // checks.
  s.buttons = {
      {"btQuery", "刷新(&R)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btQueryClick(nullptr); },
       false},
      {"btnNew", "新增授信(&N)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).btnNewClick(nullptr); }, false},
      {"btDel", "取消授信(&D)", "", true, "请选择一条申报数据！",
       [self](TListForm& f, const AnsiString&) { self(f).btDelClick(nullptr); }, false},
      {"TeThemeButton1", "确认授信(&Y)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).TeThemeButton1Click(nullptr); }, false},
      {"TeButton1", "拒绝授信(&M)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).TeButton1Click(nullptr); }, false},
  };
  return s;
}

// A title bar: the label, then the named buttons.
QHBoxLayout* TitleBar(TListForm& form, const char* label, std::initializer_list<const char*> buttons) {
  auto* bar = new QHBoxLayout;
  auto* title = new TLabel(form.ImagePanel1);
  title->SetCaption(label);
  bar->addWidget(title);
  bar->addStretch(1);
  for (const char* b : buttons) bar->addWidget(form.Button(b));
  return bar;
}

}  // namespace

TSFAccreditManage::TSFAccreditManage(QWidget* owner) : TListForm(CreditListSpec(), owner) {
  XMLGrid1 = SFGrid(ImagePanel1, "XMLGrid1", SFCreditRequestMeta(true), true);
  // The lower grid isn't the form's own Grid, so its selection has to be recorded here;
  // SelectedRecord() covers the upper one.
  XMLGrid1->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { application_ = record; };
  Grid->setMinimumHeight(280);
  Body->addLayout(TitleBar(*this, "授信名单表", {"btQuery", "btnNew", "btDel"}));
  Body->addWidget(Grid);
  Body->addLayout(TitleBar(*this, "授信申报记录表", {"TeThemeButton1", "TeButton1"}));
  Body->addWidget(XMLGrid1, 1);
  SFAccreditManage = this;
  Guard(this, [this] { Refresh(); });
}

TSFAccreditManage::~TSFAccreditManage() {
  // The test keeps a window that is destroyed late from clearing the pointer of a newer one.
  if (SFAccreditManage == this) SFAccreditManage = nullptr;
}

AnsiString TSFAccreditManage::FetchText() { return SFCreditLinesOf(http, 7); }

void TSFAccreditManage::btQueryClick(QObject*) { Refresh(); }
void TSFAccreditManage::RefreshData() { btQueryClick(nullptr); }

void TSFAccreditManage::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  if (InboxLamp()) InboxLamp()(Lamp, false);
}

void TSFAccreditManage::SFAccreditMsg(const AnsiString& text) {
  if (text.empty()) return;
  AnsiString updates, removals;
  // A record: its kind letter, its action letter and an application's fields.
  rec::ForEachLine(text, 2 + kSFCreditRequestWidth, [&](std::string_view line) {
    const AnsiString r(line);
    if (r.empty() || r[0] != 'E') return;
    // With "E~D~57", r[0] is the kind, r[2] the action and the text from position 4 is "57", the
    // number to remove; with an action other than D it is the application's field list.
    const AnsiString rest = r.size() > 4 ? r.substr(4) : AnsiString();
    if (r.size() > 2 && r[2] == 'D') {
      rec::RecordWriter removal(removals);
      removal.Field("ORDERNO", rec::TrimBlanks(rest));
      removal.Close();
    } else {
      updates += XMLGrid1->FieldsToRecord(rest);  // the values escaped here, once
    }
    if (!isActiveWindow() && InboxLamp()) InboxLamp()(Lamp, true);
  });
  // Updates go in before removals whatever their order in the push, so an application that has
  // both in one push ends up removed.
  if (!updates.empty()) XMLGrid1->UpdateRecords("<Root>" + updates + "</Root>", "*", "");
  if (!removals.empty()) {
    XMLGrid1->RemoveRecords("<Root>" + removals + "</Root>");
    // A removal may have lit the lamp in the loop above; with no application left there is nothing
    // to answer, so it goes out again.
    if (XMLGrid1->IsEmpty() && InboxLamp()) InboxLamp()(Lamp, false);
  }
}

void TSFAccreditManage::btDelClick(QObject*) {
  const AnsiString record = SelectedRecord();
  const AnsiString no = GetRootAttribute(record, "ORDERNO", "");
  if (CurrentMessageService().Show(this, "是否要取消该条授信？", "提示！", MessageKind::OkCancel) != MessageOk) return;
  http->SetParameter("msg", no + "~");
  http->SetParameter("cmd", "1207");
  http->SendQuiet(servlet::kQuote, no + "~");
  (void)http->GetResult();
  Grid->RemoveRecord(record);
  ShowInfoOwned(this, "取消成功！");
  RefreshData();
}

void TSFAccreditManage::btnNewClick(QObject*) {
  OpenOrActivateWindow(TSFAccreditAdd::Key, [] { return static_cast<QWidget*>(new TSFAccreditAdd()); });
}

void TSFAccreditManage::OpenAnswer(const AnsiString& mode) {
  if (application_.empty() || application_ == "<Record/>" || XMLGrid1->IsEmpty()) {
    ShowInfoOwned(this, "请选择一条到期合约记录！");
    return;
  }
  auto* w = qobject_cast<TSFSXConfirm*>(
      OpenOrActivateWindow(TSFSXConfirm::Key, [] { return static_cast<QWidget*>(new TSFSXConfirm()); }));
  // qobject_cast gives null when no window came back or it is of another class.
  if (w) w->Answer(mode, application_);
}

void TSFAccreditManage::TeThemeButton1Click(QObject*) { OpenAnswer("OK"); }
void TSFAccreditManage::TeButton1Click(QObject*) { OpenAnswer("REJECT"); }
