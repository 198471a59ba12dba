/*
 * Keeps two independent lists in one resident window: the upper grid is filled by btQueryClick
 * from SFCreditLinesOf, the lower one by the inherited Refresh. Selecting an application stores
 * its record in application_, which btDelClick later works from instead of asking the grid. The
 * constructor loads the upper list, and RefreshData reloads just the lower.
 */
#include "Frmsfaccreditgetmanage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "Frmsfstockaccredit.h"
#include "HttpClient.h"
#include "Messages.h"
#include "SFCredit.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

ListSpec ObtainedSpec() {
  ListSpec s;
  s.caption = "授信获得情况";
  s.width = 1224;
  s.height = 1083;
  s.meta = SFCreditRequestMeta(false);
  s.resident = true;  // closing hides it; the next SFSX shows the same window
  // The constructor puts Grid under the second title bar itself, so the base must not place it.
  s.placeGrid = false;
  s.showOnLoad = false;
  s.query.request = {3150, "~", kQueryServlet, false};
  s.query.fieldRows = true;
  s.keepsLeftRecord = true;  // a withdrawn application stays remembered
  // The downcast holds because TSFAccreditGetManage alone passes this spec to TListForm.
  auto self = [](TListForm& f) -> TSFAccreditGetManage& { return static_cast<TSFAccreditGetManage&>(f); };
  s.buttons = {
      {"btQuery", "刷新(&R)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btQueryClick(nullptr); },
       false},
      {"btDel", "撤销申请(&D)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).btDelClick(nullptr); }, false},
      {"btnNew", "申请授信(&N)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).btnNewClick(nullptr); }, false},
      {"bsSkinButton3", "刷新&R)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).bsSkinButton3Click(nullptr); }, false},
  };
  return s;
}

}  // namespace

TSFAccreditGetManage::TSFAccreditGetManage(QWidget* owner) : TListForm(ObtainedSpec(), owner) {
  XMLGrid11 = SFGrid(ImagePanel1, "XMLGrid11", SFCreditLineMeta(false), true);
  auto bar = [this](const char* label, std::initializer_list<const char*> buttons) {
    auto* row = new QHBoxLayout;
    auto* title = new TLabel(ImagePanel1);
    title->SetCaption(label);
    row->addWidget(title);
    row->addStretch(1);
    for (const char* b : buttons) row->addWidget(Button(b));
    Body->addLayout(row);
  };
  bar("授信获得情况表", {"btQuery"});
  Body->addWidget(XMLGrid11, 1);
  bar("授信申报记录表", {"btDel", "btnNew", "bsSkinButton3"});
  Body->addWidget(Grid, 1);
  Guard(this, [this] { btQueryClick(nullptr); });
}

// The reply is fetched before the grid is cleared, so a fetch that throws leaves the old lines on
// screen; an empty reply leaves the grid empty.
void TSFAccreditGetManage::btQueryClick(QObject*) {
  const AnsiString lines = SFCreditLinesOf(http, 3);
  XMLGrid11->Clear();
  if (!lines.empty()) XMLGrid11->AppendFieldRecords(lines, true);
}

void TSFAccreditGetManage::bsSkinButton3Click(QObject*) { Refresh(); }
void TSFAccreditGetManage::RefreshData() { bsSkinButton3Click(nullptr); }

// Works on a copy of application_, because a row selected during the refresh would overwrite the
// member through RowSelected; the copy is put back at the end.
void TSFAccreditGetManage::btDelClick(QObject*) {
  // The application last selected, also when it has left the grid since.
  const AnsiString record = application_;
  if (record.empty() || record == "<Record/>" || Grid->IsEmpty()) {
    ShowInfoOwned(this, "请选择一条申报数据！");
    return;
  }
  const AnsiString no = GetRootAttribute(record, "ORDERNO", "");
  if (CurrentMessageService().Show(this, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
  // The order number goes out closed by a tilde: ORDERNO 57 is sent as "57~".
  http->SetParameter("msg", no + "~");
  http->SetParameter("cmd", "1203");
  http->SendQuiet(servlet::kQuote, no + "~");
  (void)http->GetResult();
  Grid->RemoveRecord(record);
  ShowInfoOwned(this, "撤销成功！");
  RefreshData();
  application_ = record;  // still the one remembered
}

void TSFAccreditGetManage::btnNewClick(QObject*) {
  OpenOrActivateWindow(TStockAccredit::Key, [] { return static_cast<QWidget*>(new TStockAccredit()); });
}
