/*
 * Keeps a participant's trader groups and their members through two kinds of window that work
 * together. The group window lists the groups and holds the name and number of the chosen one;
 * creating or changing a group opens a member window, where traders are picked from one grid into
 * another. Confirming there writes the picked members as text into the group window's
 * MemberListText and brings that window back. Nothing is stored on the server until the save
 * button of the group window is pressed.
 */
#include "frmGroupManageForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "QueryKit.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

namespace {

// Besides being the hint text, this is the marker that NOEdit holds while no group is chosen.
// ModifyClick() and edtDeleteClick() refuse when they find it, and btn_commitClick() takes it as
// the sign to create a group.
const AnsiString kNotEditable = "不可填写";
const int kMostMembers = 100;
// The "~" fields of a group record (3186: NAMENO, NAME) and of a trader record (3187, 3188:
// TRADER, NAME).
constexpr size_t kGroupWidth = 2, kTraderWidth = 2;

const char kGroupMeta[] =
    "<Meta><NO Align=\"center\" Width=\"110\">编号</NO><NAMENO PK=\"NAMENO\" Visible=\"false\"></NAMENO>"
    "<NAME Align=\"center\" Width=\"200\">群组名称</NAME></Meta>";
const char kTraderMeta[] =
    "<Meta><TRADER PK=\"TRADER\" Align=\"center\">交易员代码</TRADER><NAME Align=\"center\">交易员名称</NAME></Meta>";

AnsiString OwnParticipantId() { return Trim(InitData.ParticipantItem(1)); }
bool MayChangeGroups() { return Trim(InitData.TraderItem(3)) == "X"; }

AnsiString Query(THttpClient* client, int number, const AnsiString& text) {
  return QueryText(client, {number, text, kQueryServlet, false});
}

// Gives no result back, so the callers take a normal return as success and learn of a failure only
// by an exception.
void Maintain(THttpClient* client, int number, const AnsiString& text) {
  client->SetParameter("msg", text);
  client->SetParameter("cmd", std::to_string(number));
  client->SendQuiet(servlet::kMaintain, text);
}

// Every record of the grid, in row order.
std::vector<AnsiString> RowsOf(TXMLGrid* grid) {
  // The record is read through the grid's selection, so the loop moves SelectedRow over the data
  // rows and puts it back at the end. Without that the user's chosen row would be lost after a
  // mere look-up.
  std::vector<AnsiString> out;
  if (grid->IsEmpty()) return out;
  const int keep = grid->SelectedRow;
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
    grid->SelectedRow = r;
    out.push_back(grid->GetCurrentRecord());
  }
  grid->SelectedRow = keep;
  return out;
}

TbsSkinButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new TbsSkinButton(parent, name);
  b->SetCaption(caption);
  return b;
}

// A group name goes into the request text as one of its "~" fields.
void CheckGroupName(const AnsiString& name) {
  // A name such as "A~B" would move the participant and the members, which follow it in the
  // request, one field further.
  if (name.find_first_of("~^") != AnsiString::npos) throw AppException("存在非法字符~，请重新输入");
}

}  // namespace

TGroupManageForm::TGroupManageForm(QWidget* owner) : TbaseForm(owner) {
  SetCaption("群组管理");
  btn_commit->hide();
  btn_close->hide();
  GroupGrid = new TXMLGrid(ImagePanel1);
  GroupGrid->setObjectName(QStringLiteral("GroupGrid"));
  GroupGrid->SetSelectsOnAnyButton(false);  // a group is chosen with the left button
  GroupGrid->LoadDefinition(kGroupMeta);
  bsSkinGroupBox1 = new TbsSkinGroupBox(ImagePanel1, "bsSkinGroupBox1");
  bsSkinGroupBox1->SetCaption("群组信息");
  bsSkinEdit1 = new TbsSkinEdit(bsSkinGroupBox1, "bsSkinEdit1");
  bsSkinEdit1->setEnabled(false);
  bsSkinEdit1->setReadOnly(true);
  // Without a chosen group the number box says so as its hint, not as a number.
  bsSkinEdit1->setPlaceholderText(FromGbk(kNotEditable));
  NAME = new TbsSkinEdit(bsSkinGroupBox1, "NAME");
  NAME->SetMaxLength(20);
  NOEdit = new TbsSkinEdit(bsSkinGroupBox1, "NOEdit");
  NOEdit->hide();
  // Despite its name this hidden edit holds the participant's id, set below, which
  // btn_commitClick() sends as the second field.
  edtName = new TbsSkinEdit(bsSkinGroupBox1, "edtName");
  edtName->hide();
  auto* box = new QGridLayout(bsSkinGroupBox1);
  auto* number = new TLabel(bsSkinGroupBox1);
  number->SetCaption("群组编号");
  auto* name = new TLabel(bsSkinGroupBox1);
  name->SetCaption("群组名称");
  box->addWidget(number, 0, 0);
  box->addWidget(bsSkinEdit1, 0, 1);
  box->addWidget(name, 1, 0);
  box->addWidget(NAME, 1, 1);
  AddButton = Button(ImagePanel1, "AddButton", "新增");
  Modify = Button(ImagePanel1, "Modify", "修改");
  edtDelete = Button(ImagePanel1, "edtDelete", "删除");
  bsSkinButton1 = Button(ImagePanel1, "bsSkinButton1", "保存(&O)");
  bsSkinButton2 = Button(ImagePanel1, "bsSkinButton2", "关闭(&C)");
  auto* buttons = new QHBoxLayout;
  for (TbsSkinButton* b : {AddButton, Modify, edtDelete, bsSkinButton1, bsSkinButton2}) buttons->addWidget(b);
  auto* column = new QVBoxLayout(ImagePanel1);
  column->addWidget(GroupGrid, 1);
  column->addWidget(bsSkinGroupBox1);
  column->addLayout(buttons);
  resize(420, 420);
  // Saving is opened by AddButtonClick(), or by the member window once the members of an existing
  // group are confirmed.
  bsSkinButton1->setEnabled(false);
  edtName->SetText(OwnParticipantId());
  GroupGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { GroupGridRowSelect(record); };
  // The add and change handlers run under Guard because they have no try block of their own, and
  // CheckGroupName() can throw. Delete and save catch their exceptions themselves.
  AddButton->OnClick = [this](QObject*) { Guard(this, [this] { AddButtonClick(); }); };
  Modify->OnClick = [this](QObject*) { Guard(this, [this] { ModifyClick(); }); };
  edtDelete->OnClick = [this](QObject*) { edtDeleteClick(); };
  bsSkinButton1->OnClick = [this](QObject* s) { btn_commitClick(s); };
  bsSkinButton2->OnClick = [this](QObject* s) { btn_closeClick(s); };
}

void TGroupManageForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  Refresh();
}

void TGroupManageForm::Refresh() {
  // With the marker back in place, a group must be selected again before it can be changed or
  // deleted.
  NOEdit->SetText(kNotEditable);
  bsSkinEdit1->SetText("");
  NAME->SetText("");
  NAME->setFocus();
  try {
    const AnsiString reply = Query(http, 3186, "");
    AnsiString records = "<Root>";
    int k = 0;
    if (!reply.empty()) rec::ForEachLine(reply, kGroupWidth, [&](std::string_view group) {
      // Counted before the width test, so NO is the place in the reply: if the second of three
      // records is malformed, the grid shows 1 and 3.
      ++k;
      const std::vector<AnsiString> f = rec::Fields(group, kGroupWidth);
      if (f.size() != kGroupWidth) return;
      // The record writer escapes a name with markup, which the grid shows as typed.
      mox::XmlString r("<Record />");
      // NAME before NAMENO: the writer skips a name that the record text already holds.
      r.AddAttribute("NO", std::to_string(k));
      r.AddAttribute("NAME", f[1]);
      r.AddAttribute("NAMENO", f[0]);
      records += r.GetRecord();
    });
    // The grid raises the selection of its first row when refilled: no group is chosen by it.
    refilling_ = true;
    GroupGrid->Clear();
    GroupGrid->AppendRecords(records + "</Root>", true);
    refilling_ = false;
  } catch (const std::exception& e) {
    ShowException(e);
  }
  // Stands after the try block, so the limits hold even if the query failed. The caption set here
  // is also the mode that ModifyClick() reads: a changed button text has to be changed there too.
  if (!MayChangeGroups()) {
    AddButton->setEnabled(false);
    edtDelete->setEnabled(false);
    Modify->SetCaption("查看");
  }
}

void TGroupManageForm::GroupGridRowSelect(const AnsiString& record) {
  if (refilling_) return;
  SelectedGroup = record;
  if (!record.empty() && record != "<Record/>") ShowGroup();
}

void TGroupManageForm::ShowGroup() {
  bsSkinEdit1->SetText(GetRootAttribute(SelectedGroup, "NO", ""));
  NAME->SetText(GetRootAttribute(SelectedGroup, "NAME", ""));
  // NAMENO is the number that the requests for members, change and deletion carry. NO above is
  // only the place in the list and is never sent.
  NOEdit->SetText(GetRootAttribute(SelectedGroup, "NAMENO", ""));
}

// Compares the trimmed input exactly with the names now in the grid; the server is not asked.
bool TGroupManageForm::GroupNameExists() const {
  const AnsiString name = Trim(NAME->Text());
  for (const AnsiString& r : RowsOf(GroupGrid))
    if (GetRootAttribute(r, "NAME", "") == name) return true;
  return false;
}

// Prepares a new group. The typed name stays in its edit, while the number goes back to the
// marker, so that a group selected earlier is not overwritten by the later save. The save button
// is enabled before any member is picked, as btn_commitClick() refuses an empty member list.
void TGroupManageForm::AddButtonClick() {
  CheckGroupName(NAME->Text());
  if (Trim(NAME->Text()).empty()) return ShowInfoOwned(this, "群组名称不能为空");
  SavePending = true;
  bsSkinButton1->setEnabled(true);
  NOEdit->SetText(kNotEditable);
  bsSkinEdit1->SetText("");
  OpenOrActivateWindow(TGroupMemberAddForm::Key, [] { return static_cast<QWidget*>(new TGroupMemberAddForm()); });
}

void TGroupManageForm::ModifyClick() {
  // SelectedGroup alone is not enough: it keeps its old record through a Refresh(), which puts the
  // marker into NOEdit.
  if (SelectedGroup.empty() || SelectedGroup == "<Record/>" || Trim(NOEdit->Text()) == kNotEditable)
    return ShowInfoOwned(this, "请选中一个群组！");
  auto* members = qobject_cast<TGroupMemberForm*>(
      OpenOrActivateWindow(TGroupMemberForm::Key, [] { return static_cast<QWidget*>(new TGroupMemberForm()); }));
  if (!members) return;
  // Must be set before LoadMembers(), which sends GroupNo as its request text.
  members->GroupNo = Trim(NOEdit->Text());
  members->LoadMembers();
  // Adding and deleting are switched off first and allowed only in change mode, so a viewing
  // trader can see the members but not move them.
  members->SetMoveButtons(false);
  if (Modify->Caption() == "修改") {
    SavePending = true;
    members->SetMoveButtons(true);
  }
}

void TGroupManageForm::edtDeleteClick() {
  if (Trim(NOEdit->Text()) == kNotEditable) return ShowInfoOwned(this, "请选中一个群组！");
  // Deleting gives up a save in preparation, even if the request then fails.
  SavePending = false;
  bsSkinButton1->setEnabled(false);
  try {
    Maintain(http, 1245, Trim(NOEdit->Text()));
    ShowInfoOwned(this, "删除成功！");
    Refresh();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TGroupManageForm::btn_commitClick(QObject*) {
  try {
    const AnsiString name = Trim(NAME->Text());
    CheckGroupName(name);
    if (name.empty() || name == "0") return ShowInfoOwned(this, "群组名称不能为空");
    if (MemberListText.empty() || MemberListText == "0") {
      ShowInfoOwned(this, "新增/修改成员不能为空");
      bsSkinButton1->setEnabled(false);
      return;
    }
    // For the name "A", the participant "P1" and the members T1 and T2 the text is
    // "A~P1~2~T1*T2*". A change of group 7 adds "~7" at the end.
    AnsiString text = name + "~" + Trim(edtName->Text()) + "~" + MemberListText;
    if (SavePending) {
      const AnsiString number = Trim(NOEdit->Text());
      if (number == kNotEditable) {
        if (GroupNameExists()) return ShowInfoOwned(this, "群组名称已存在");
        Maintain(http, 1243, text);
      } else {
        Maintain(http, 1244, text + "~" + number);
      }
      // Empties the name and number edits, so both had to be read before this call.
      Refresh();
    }
    ShowInfoOwned(this, "保存成功！");
    // Each saved list is used once: the next save needs members confirmed anew in a member window.
    MemberListText.clear();
    bsSkinButton1->setEnabled(false);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

TGroupMemberBase::TGroupMemberBase(const AnsiString& caption, QWidget* owner) : TbaseForm(owner) {
  SetCaption(caption);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  // Builds a titled box with a trader grid in it. The grid is handed out through the reference
  // parameter, while the box is returned for the layout.
  auto grid = [this](const char* name, const char* title, TXMLGrid*& into) {
    auto* box = new TbsSkinGroupBox(ImagePanel1, "");
    box->SetCaption(title);
    into = new TXMLGrid(box);
    into->setObjectName(QString::fromLatin1(name));
    into->SetSelectsOnAnyButton(false);
    into->LoadDefinition(kTraderMeta);
    (new QVBoxLayout(box))->addWidget(into);
    return box;
  };
  QWidget* left = grid("LISTGrid", "交易员列表", LISTGrid);
  QWidget* right = grid("XMLGrid2", "默认分组下交易员列表", XMLGrid2);
  Add = Button(ImagePanel1, "Add", "添加>>");
  Delete = Button(ImagePanel1, "Delete", "<<删除");
  auto* layout = new QGridLayout(ImagePanel1);
  layout->addWidget(left, 0, 0, 4, 1);
  layout->addWidget(Add, 1, 1);
  layout->addWidget(Delete, 2, 1);
  layout->addWidget(right, 0, 2, 4, 1);
  layout->addWidget(btn_commit, 4, 1);
  layout->addWidget(btn_close, 4, 2);
  resize(560, 420);
  LISTGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { SelectedTrader = record; };
  Add->OnClick = [this](QObject*) { Guard(this, [this] { AddClick(); }); };
  Delete->OnClick = [this](QObject*) { Guard(this, [this] { DeleteClick(); }); };
}

// Turns "~" fields into grid records. A reply of "0" means no records and gives an empty root,
// which can be appended like any other.
AnsiString TGroupMemberBase::RecordsFromText(const AnsiString& reply) {
  AnsiString records = "<Root>";
  if (reply != "0") {
    mox::ForEachRecord(reply, kTraderWidth, [&](mox::StockString& t) {
      mox::XmlString r("<Record />");
      r.AddAttribute("TRADER", t.Item(1));
      r.AddAttribute("NAME", t.Item(2));
      records += r.GetRecord();
    });
  }
  return records + "</Root>";
}

void TGroupMemberBase::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  try {
    const AnsiString reply = Query(http, 3188, OwnParticipantId());
    LISTGrid->Clear();
    LISTGrid->AppendRecords(RecordsFromText(reply), true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TGroupMemberBase::AddClick() {
  const AnsiString code = GetRootAttribute(SelectedTrader, "TRADER", ""),
                   name = GetRootAttribute(SelectedTrader, "NAME", "");
  // With no trader selected both attributes come back empty, and the click does nothing.
  if (code.empty() && name.empty()) return;
  for (const AnsiString& m : RowsOf(XMLGrid2))
    if (GetRootAttribute(m, "TRADER", "") + GetRootAttribute(m, "NAME", "") == code + name)
      return ShowInfoOwned(this, "此群组已经有了该交易员了!");
  if (AddedCount >= kMostMembers) return ShowInfoOwned(this, "一个组最多可以添加100个成员!");
  ++AddedCount;
  // The whole record is copied and the trader stays in the left grid. Both grids load kTraderMeta,
  // so the record fits without conversion.
  XMLGrid2->AppendRecords("<Root>" + SelectedTrader + "</Root>", true);
}

void TGroupMemberBase::DeleteClick() {
  if (XMLGrid2->IsEmpty()) return;
  XMLGrid2->RemoveCurrentRecord();
  if (AddedCount > 0) --AddedCount;
}

AnsiString TGroupMemberBase::MemberListText() const {
  const std::vector<AnsiString> members = RowsOf(XMLGrid2);
  AnsiString text = std::to_string(members.size()) + "~";
  for (const AnsiString& m : members) text += GetRootAttribute(m, "TRADER", "") + "*";
  return text;
}

void TGroupMemberBase::SetMoveButtons(bool enabled) {
  Add->setEnabled(enabled);
  Delete->setEnabled(enabled);
}

void TGroupMemberBase::btn_commitClick(QObject*) {
  if (XMLGrid2->IsEmpty()) return ShowInfoOwned(this, "群组成员不能为空");
  auto* manage = qobject_cast<TGroupManageForm*>(OpenOrActivateWindow(
      TGroupManageForm::Key, [] { return static_cast<QWidget*>(new TGroupManageForm()); }, false));
  if (!manage) return;
  // Has to precede close(), because the list is read from this window's own grid.
  manage->MemberListText = MemberListText();
  // The window for existing groups enables saving only here, once members are confirmed. For a new
  // group AddButtonClick() has already done it.
  if (EnablesSave()) manage->bsSkinButton1->setEnabled(true);
  close();
  manage->show();
  manage->activateWindow();
}

TGroupMemberAddForm::TGroupMemberAddForm(QWidget* owner) : TGroupMemberBase("群组成员新增", owner) {
  XMLGrid2->Clear();
}

TGroupMemberForm::TGroupMemberForm(QWidget* owner) : TGroupMemberBase("群组成员添加/修改", owner) {}

void TGroupMemberForm::LoadMembers() {
  // Cleared before the query, so after a failure or an empty reply the members of the group shown
  // before do not remain.
  XMLGrid2->Clear();
  try {
    const AnsiString reply = Query(http, 3187, GroupNo);
    if (reply != "0" && !reply.empty()) XMLGrid2->AppendRecords(RecordsFromText(reply), true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
