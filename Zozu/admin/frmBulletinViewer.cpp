/*
 * Builds a two-tab bulletin history window and answers its events. The first tab asks command 3024
 * for the days that have bulletins when the window is made, shows them as a tree, and asks 3024
 * again with a day added for that day's list. The second asks 3022 for a range of dates, 4021 for
 * one bulletin's detail and 4022 for an attachment. List replies go through a ReplyLayout and then
 * ShowRecords into a grid. Three strings link the events: historyDate_ serves the tree side, while
 * shownBulletin_ and selectedAttachment_ together tell FetchAttachment what to ask for.
 */
#include "frmBulletinViewer.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "BulletinRequests.h"
#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "QueryKit.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmAttachmentDownloadForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// Both lists share their visible columns but not their key. A day's list is keyed by No and shows
// it; the range list hides No and is keyed by PRIMARY, which only kRangeLayout supplies. A column
// added here needs a matching name in the layout of that list.
AnsiString ListMeta(const char* firm, bool range) {
  return AnsiString("<Meta><TYPE Width=\"80\">类型</TYPE><TITLE Width=\"120\">标题</TITLE><STATE>状态</STATE>"
                    "<AUTHOR>作者</AUTHOR><TRADER Width=\"120\">") +
         firm + "</TRADER><TIME Width=\"120\">时间</TIME><SENDER Visible=\"false\">公告发布人</SENDER>" +
         (range ? "<No Visible=\"false\">公告编号</No><PRIMARY PK=\"PRIMARY\" Visible=\"false\"></PRIMARY>"
                : "<No PK=\"No\">公告编号</No>") +
         "</Meta>";
}
const ReplyLayout kDayLayout = ReplyLayout::Of({"TYPE", "TITLE", "STATE", "AUTHOR", "TRADER", "TIME", "SENDER", "No"});
// PRIMARY is added as a sequence number beside the eight fields that kDayLayout also names, so the
// range grid's key does not depend on No.
const ReplyLayout kRangeLayout{Kept("TYPE"), Kept("TITLE"),  Kept("STATE"), Kept("AUTHOR"),      Kept("TRADER"),
                               Kept("TIME"), Kept("SENDER"), Kept("No"),    SequenceNo("PRIMARY")};
// Label of the tree's single top-level item, under which LoadBulletinIndex hangs the years.
const AnsiString kRoot = "资料";

// "yyyy-mm-dd..." as "yyyymmdd".
AnsiString DayOf(const AnsiString& time) {
  // Anything shorter than ten characters gives an empty day. "2024-03-15 09:30" gives "2024" +
  // "03" + "15", that is "20240315"; the separators are skipped by position and not checked.
  if (time.size() < 10) return AnsiString();
  return time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2);
}

// Joins the usable records under one root and appends them in a single call. Callers clear the
// grid first. When no record has a No, the grid is not touched, which is how the range query copes
// with a "0" reply it does not test for itself.
void ShowRecords(TXMLGrid* grid, const std::vector<AnsiString>& records) {
  AnsiString rows;
  for (const AnsiString& r : records)
    if (!GetRootAttribute(r, "No", "").empty()) rows += r;  // "0": none
  if (!rows.empty()) grid->AppendRecords("<Root>" + rows + "</Root>", false);
}
}  // namespace

QWidget* CreateBulletinViewer() { return new TBulletinViewer(); }

// Creates every control in code, wires the handlers and finally loads the day index, so opening
// the window already sends a request. The range tab is the one shown first.
TBulletinViewer::TBulletinViewer(QWidget* owner) : TKitForm(owner, "历史公告查询", 640, 480) {
  setObjectName(u"BulletinViewer"_s);
  btn_commit->hide();
  PageControl1 = new QTabWidget(ImagePanel1);
  PageControl1->setObjectName(u"PageControl1"_s);
  Body->addWidget(PageControl1, 1);

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(u"TabSheet1"_s);
  auto* history = new QHBoxLayout(TabSheet1);
  TreeView1 = new QTreeWidget(TabSheet1);
  TreeView1->setObjectName(u"TreeView1"_s);
  TreeView1->setHeaderLabel(u"公告索引"_s);
  // This item must exist before LoadBulletinIndex runs, because that method takes topLevelItem(0)
  // as the parent of the years without testing it.
  TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{FromGbk(kRoot)}));
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { Guard(this, [&] { TreeViewReportIndexDblClick(item); }); });
  history->addWidget(TreeView1, 1);
  XMLGrid2 = new TXMLGrid(TabSheet1);
  XMLGrid2->setObjectName(u"XMLGrid2"_s);
  XMLGrid2->SetFixedRows(1);
  XMLGrid2->LoadDefinition(ListMeta("所属交易商", false));
  XMLGrid2->OnFormat = [this](TXMLGrid* s, const AnsiString& f, AnsiString& v) { XMLGrid2Format(s, f, v); };
  XMLGrid2->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& r) {
    Guard(this, [&] { XMLGridRepViewDblClick(r); });
  };
  history->addWidget(XMLGrid2, 3);

  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(u"TabSheet2"_s);
  auto* range = new QVBoxLayout(TabSheet2);
  auto* dates = new QHBoxLayout;
  dtp_beginDate = new TbsSkinDateEdit(TabSheet2, "dtp_beginDate");
  dtp_endDate = new TbsSkinDateEdit(TabSheet2, "dtp_endDate");
  // Both dates start at the server's day, read from the first ten characters of its time, so an
  // untouched query covers just that one day.
  for (TbsSkinDateEdit* d : {dtp_beginDate, dtp_endDate}) {
    d->setCalendarPopup(true);
    d->SetDate(QDate::fromString(FromGbk(ServerDateTime.substr(0, 10)), u"yyyy-MM-dd"_s));
  }
  Btn_QueryKey = new TbsSkinButton(TabSheet2, "Btn_QueryKey");
  Btn_QueryKey->SetCaption("查询");
  Btn_QueryKey->OnClick = [this](QObject*) { Guard(this, [this] { Btn_QueryKeyClick(); }); };
  dates->addWidget(dtp_beginDate);
  auto* to = new TLabel(TabSheet2, "");
  to->SetCaption("至");
  dates->addWidget(to);
  dates->addWidget(dtp_endDate);
  dates->addWidget(Btn_QueryKey);
  dates->addStretch(1);
  range->addLayout(dates);
  XMLGrid1 = new TXMLGrid(TabSheet2);
  XMLGrid1->setObjectName(u"XMLGrid1"_s);
  XMLGrid1->SetFixedRows(1);
  XMLGrid1->LoadDefinition(ListMeta("所属债券交易参与人", true));
  XMLGrid1->OnFormat = [this](TXMLGrid* s, const AnsiString& f, AnsiString& v) { XMLGrid1Format(s, f, v); };
  XMLGrid1->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& r) {
    Guard(this, [&] { XMLGridReportDblClick(r); });
  };
  range->addWidget(XMLGrid1, 2);
  QGridLayout* detail = FieldGrid(range);
  int cell = 0;
  // Makes one read-only detail field. The label is handed back only where a caller asks for it, as
  // XMLGridReportDblClick has to hide the labels of keywords 2 and 3 along with their fields.
  auto edit = [&](const char* name, const char* label, TLabel** labelOut = nullptr) {
    auto* e = new TbsSkinEdit(TabSheet2, name);
    e->SetReadOnly(true);
    TLabel* l = PlaceField(detail, 3, cell, label, e);
    if (labelOut) *labelOut = l;
    return e;
  };
  edt_title = edit("edt_title", "标题：");
  edt_author = edit("edt_author", "作者：");
  edt_datetime = edit("edt_datetime", "时间：");
  edt_keywords1 = edit("edt_keywords1", "关键字1：");
  edt_keywords2 = edit("edt_keywords2", "关键字2：", &lbl_keywords2);
  edt_keywords3 = edit("edt_keywords3", "关键字3：", &lbl_keywords3);
  TeMemo_Content = new TbsSkinMemo(TabSheet2, "TeMemo_Content");
  TeMemo_Content->SetReadOnly(true);
  range->addWidget(TeMemo_Content, 1);
  XMLGrid_Attachment = new TXMLGrid(TabSheet2);
  XMLGrid_Attachment->setObjectName(u"XMLGrid_Attachment"_s);
  XMLGrid_Attachment->setToolTip(u"双击下载文件"_s);
  XMLGrid_Attachment->SetFixedRows(1);
  XMLGrid_Attachment->LoadDefinition(
      "<Meta><No Align=\"center\">文件编号</No><FileName Width=\"400\">文件名</FileName></Meta>");
  // The menu actions get no record of their own, so the selected row is remembered here for them.
  XMLGrid_Attachment->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) {
    Guard(this, [&] { XMLGrid_AttachmentRowSelect(r); });
  };
  XMLGrid_Attachment->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& r) {
    Guard(this, [&] { XMLGrid_AttachmentDblClick(r); });
  };
  // The row under the pointer is kept up to date so that the context menu can be judged by it when
  // it is asked for.
  XMLGrid_Attachment->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int, int row) {
    XMLGrid_AttachmentMouseMove(row);
  };
  range->addWidget(XMLGrid_Attachment, 1);
  // The window is the menu's parent, so Qt deletes the menu together with the window.
  pm_attachmensave = new QMenu(this);
  pm_attachmensave->setObjectName(u"pm_attachmensave"_s);
  mitem_open = pm_attachmensave->addAction(u"打开"_s);
  mitem_open->setObjectName(u"mitem_open"_s);
  mitem_save = pm_attachmensave->addAction(u"下载"_s);
  mitem_save->setObjectName(u"mitem_save"_s);
  connect(mitem_open, &QAction::triggered, this, [this] { Guard(this, [this] { mitem_openClick(); }); });
  connect(mitem_save, &QAction::triggered, this, [this] { Guard(this, [this] { mitem_saveClick(); }); });
  // Without this policy Qt does not emit customContextMenuRequested, and the menu below would not
  // appear.
  XMLGrid_Attachment->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(XMLGrid_Attachment, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The signal gives a position inside the widget while popup() wants a global one, hence the
    // conversion.
    if (pm_attachmensavePopup()) pm_attachmensave->popup(XMLGrid_Attachment->mapToGlobal(at));
  });

  PageControl1->addTab(TabSheet1, u"历史资料"_s);
  PageControl1->addTab(TabSheet2, u"条件查询"_s);
  // A page can be made current only after it has been added, so this follows both addTab calls.
  PageControl1->setCurrentWidget(TabSheet2);
  // FormCreate
  LoadBulletinIndex();
}

// The command and its arguments travel together in "cmd" and the body stays empty. A bare "3024"
// asks for the index, "302420240315" for one day.
AnsiString TBulletinViewer::Query(const AnsiString& cmd) {
  http->SetParameter("cmd", cmd);
  http->SendQuiet(kQueryServlet, "");
  return http->GetResult();
}

// Turns a "~" separated list of days into year, month and day nodes by comparing each day with the
// one before. This needs the days of a month, and the months of a year, to arrive next to each
// other; otherwise a second node for the same month or year appears. Nodes are added to what the
// root already holds, and the constructor calls this once.
void TBulletinViewer::LoadBulletinIndex() {
  try {
    const AnsiString reply = Trim(Query("3024"));
    if (reply.empty() || reply == "0") return;
    std::vector<AnsiString> days;
    SplitFields(reply, "~", days);
    QTreeWidgetItem* root = TreeView1->topLevelItem(0);
    QTreeWidgetItem *year = nullptr, *month = nullptr;
    AnsiString previous;
    for (const AnsiString& raw : days) {
      const AnsiString day = Trim(raw);
      // A blank or "0" field ends the list, while one that is merely too short for a date is
      // skipped by the next test.
      if (day.empty() || day == "0") break;
      if (day.size() < 10) continue;
      const AnsiString y = day.substr(0, 4), m = day.substr(5, 2), d = day.substr(8, 2);
      if (!previous.empty() && previous == day) continue;
      // A new year always starts a new month node too, even if the month digits are equal, as from
      // 2023-05 to 2024-05. For 2023-12-29, 2024-01-03, 2024-01-04 this makes two years with one
      // month each, the second holding two days. The else branch is reached only once previous
      // holds a full date, so its substr(5, 2) is in range.
      if (year == nullptr || previous.substr(0, 4) != y) {
        year = new QTreeWidgetItem(root, QStringList{FromGbk(y + "年")});
        month = new QTreeWidgetItem(year, QStringList{FromGbk(m + "月")});
      } else if (previous.substr(5, 2) != m) {
        month = new QTreeWidgetItem(year, QStringList{FromGbk(m + "月")});
      }
      // Passing the month as parent adds the item to the tree and gives the tree ownership, so the
      // pointer need not be kept.
      new QTreeWidgetItem(month, QStringList{FromGbk(d + "日")});
      previous = day;
    }
    TreeView1->expandAll();
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TBulletinViewer::TreeViewReportIndexDblClick(QTreeWidgetItem* node) {
  // Only day nodes pass: they have no children and have both a month and a year above them. Year
  // and month nodes have children, and the root has no parent.
  if (node == nullptr || node->childCount() > 0 || node->parent() == nullptr || node->parent()->parent() == nullptr)
    return;
  const AnsiString day = ToGbk(node->text(0)), month = ToGbk(node->parent()->text(0)),
                   year = ToGbk(node->parent()->parent()->text(0));
  // The digits come before the caption's character and take one byte each in GBK, so "2024年",
  // "03月" and "15日" give "20240315". XMLGridRepViewDblClick uses this value later.
  historyDate_ = year.substr(0, 4) + month.substr(0, 2) + day.substr(0, 2);
  try {
    ShowDayBulletins(Query("3024" + historyDate_));
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TBulletinViewer::ShowDayBulletins(const AnsiString& reply) {
  // Cleared before the reply is looked at, so a day without bulletins leaves an empty list and not
  // the former day's.
  XMLGrid2->Clear();
  const AnsiString text = Trim(reply);
  if (text.empty() || text == "0") return;
  ShowRecords(XMLGrid2, kDayLayout.Records(text));
}

void TBulletinViewer::XMLGridRepViewDblClick(const AnsiString& record) {
  if (XMLGrid2->IsEmpty()) return;
  const AnsiString number = BulletinNumber(GetRootAttribute(record, "No", ""));
  // A historical bulletin's window is its own: the key names the day as well.
  const AnsiString key = AttachmentDownloadKey(number, historyDate_);
  // The first call yields the window so that its three fields can be set; the second uses the same
  // key and passes true once they are in place. If the key leads to a window of another class,
  // qobject_cast gives null and nothing is set.
  auto* w = qobject_cast<TAttachmentDownloadForm*>(OpenOrActivateWindow(key, CreateAttachmentDownloadForm, false));
  if (w == nullptr) return;
  w->HistoryMode = true;
  w->BulletinNo = number;
  w->HistoryDate = historyDate_;
  OpenOrActivateWindow(key, CreateAttachmentDownloadForm, true);
}

void TBulletinViewer::Btn_QueryKeyClick() {
  // Equal dates are allowed and mean a single day.
  if (dtp_beginDate->Date() > dtp_endDate->Date()) return ShowInfoOwned(this, "结束日期不能小于起始日期！");
  const AnsiString first = ToGbk(dtp_beginDate->Date().toString(u"yyyyMMdd"_s));
  const AnsiString last = ToGbk(dtp_endDate->Date().toString(u"yyyyMMdd"_s));
  try {
    // For 1 to 15 March 2024 the command reads "30220~0~20240301~20240315~". The AnsiString is
    // needed because two string literals cannot be joined with +.
    const AnsiString reply = Trim(Query("3022" + AnsiString("0~0") + "~" + first + "~" + last + "~"));
    // The list is filled wholly or not at all: the records are made before anything is emptied.
    const std::vector<AnsiString> records = kRangeLayout.Records(reply);
    // The detail fields and attachments belong to a bulletin of the former list, so they are
    // emptied with it.
    TeMemo_Content->SetText("");
    XMLGrid1->Clear();
    for (TbsSkinEdit* e : {edt_title, edt_author, edt_keywords1, edt_keywords2, edt_keywords3, edt_datetime})
      e->SetText("");
    XMLGrid_Attachment->Clear();
    ShowRecords(XMLGrid1, records);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TBulletinViewer::XMLGridReportDblClick(const AnsiString& record) {
  if (XMLGrid1->IsEmpty()) return;
  // FetchAttachment takes the day and bulletin number from this record, so it has to match the
  // bulletin whose attachments are listed.
  shownBulletin_ = record;
  // The raw code is compared here. XMLGrid1Format puts a caption in place of the code for display,
  // so this relies on the record still holding the code.
  const bool member = GetRootAttribute(record, "TYPE", "") == "C";
  // Edits and labels are different classes, so the list type is spelled out as QWidget* to let one
  // loop handle them.
  for (QWidget* c : std::initializer_list<QWidget*>{edt_keywords2, edt_keywords3, lbl_keywords2, lbl_keywords3})
    c->setVisible(member);
  edt_keywords1->setVisible(true);
  try {
    const AnsiString msg = BulletinRequest(
        "4021", {DayOf(GetRootAttribute(record, "TIME", "")), BulletinNumber(GetRootAttribute(record, "No", ""))});
    const BulletinDetail d = ParseBulletinDetail(SendBulletinRequest(http, msg));
    ShowBulletinDetail(*this, d);
    // The former selection named a file of another bulletin; until a row is chosen again there is
    // no attachment to ask for.
    selectedAttachment_.clear();
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TBulletinViewer::XMLGrid_AttachmentRowSelect(const AnsiString& record) { selectedAttachment_ = record; }

// Stores the record itself, so opening does not depend on a row selection event having come first,
// and then takes the same path as the menu.
void TBulletinViewer::XMLGrid_AttachmentDblClick(const AnsiString& record) {
  selectedAttachment_ = record;
  mitem_openClick();
}

void TBulletinViewer::XMLGrid_AttachmentMouseMove(int row) { pointerRow_ = row; }

// Lets OfferAttachmentItems decide, from the row last under the pointer, whether the menu is
// shown; false keeps it closed.
bool TBulletinViewer::pm_attachmensavePopup() {
  return OfferAttachmentItems(XMLGrid_Attachment, pointerRow_, mitem_open, mitem_save);
}

// Builds the 4022 request from the shown bulletin's day and number and the selected file's number,
// in that order. It reads both remembered records, so they must be set before it runs.
AnsiString TBulletinViewer::FetchAttachment() {
  const AnsiString msg = BulletinRequest("4022", {DayOf(GetRootAttribute(shownBulletin_, "TIME", "")),
                                                  BulletinNumber(GetRootAttribute(shownBulletin_, "No", "")),
                                                  BulletinNumber(GetRootAttribute(selectedAttachment_, "No", ""))});
  return SendBulletinRequest(http, msg, true);
}

void TBulletinViewer::mitem_openClick() {
  // Opening and saving differ only in the flag. The fetch is passed as a function, so
  // AttachmentCommand decides when the request is sent.
  AttachmentCommand(this, true, [this] { return FetchAttachment(); }, selectedAttachment_);
}

void TBulletinViewer::mitem_saveClick() {
  AttachmentCommand(this, false, [this] { return FetchAttachment(); }, selectedAttachment_);
}

// Both lists show the type and state of a bulletin by their captions.
void TBulletinViewer::XMLGrid1Format(TXMLGrid*, const AnsiString& f, AnsiString& v) {
  if (f == "TYPE") v = BulletinTypeCaption(v);
  if (f == "STATE") v = BulletinStateCaption(v);
}

void TBulletinViewer::XMLGrid2Format(TXMLGrid* s, const AnsiString& f, AnsiString& v) {
  XMLGrid1Format(s, f, v);
}
