/*
 * Edits a two-list choice of participants and saves it as one text. Showing the window refills the
 * left list from the dealer list in InitData and the right one from a server query; the two
 * buttons then change only the right list and set Changed. The commit builds the text from the
 * right list and sends it only when Changed is set. The ID-to-name map belongs to TBoqManageForm:
 * FormShow rebuilds it and SaveText reads it, so the show has to come before a save. The PT
 * variant hides the editing controls and loads another query.
 */
#include "frmBlackListForm.h"

#include <QGridLayout>
#include <QListWidget>

#include "AdminCommon.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "frmBoqManage.h"
#include "gbk.h"

namespace {

// The participant ID an entry carries; empty for a name loaded from the server.
AnsiString IdOf(const QListWidgetItem* item) { return ToGbk(item->data(Qt::UserRole).toString()); }

// Trimmed because FormShow compares it with the trimmed IDs of the map.
AnsiString OwnParticipantId() { return Trim(InitData.ParticipantItem(1)); }

}  // namespace

TBlackListForm::TBlackListForm(QWidget* owner) : TbaseForm(owner) {
  SetCaption("关注名单管理");
  TeLabel1 = new TLabel(ImagePanel1, "TeLabel1");
  TeLabel1->SetCaption("债券交易参与人列表");
  TeLabel2 = new TLabel(ImagePanel1, "TeLabel2");
  TeLabel2->SetCaption("关注名单列表");
  TeSListBox1 = new QListWidget(ImagePanel1);
  TeSListBox1->setObjectName(QStringLiteral("TeSListBox1"));
  TeSListBox1->setSortingEnabled(true);
  TeSListBox2 = new QListWidget(ImagePanel1);
  TeSListBox2->setObjectName(QStringLiteral("TeSListBox2"));
  TeButton1 = new TbsSkinButton(ImagePanel1, "TeButton1");
  TeButton1->SetCaption("添加>>");
  TeButton2 = new TbsSkinButton(ImagePanel1, "TeButton2");
  TeButton2->SetCaption("<<删除");
  btn_commit->SetCaption("保存");
  btn_close->SetCaption("关闭");
  auto* grid = new QGridLayout(ImagePanel1);
  grid->addWidget(TeLabel1, 0, 0);
  grid->addWidget(TeLabel2, 0, 2);
  grid->addWidget(TeSListBox1, 1, 0, 4, 1);
  grid->addWidget(TeButton1, 2, 1);
  grid->addWidget(TeButton2, 3, 1);
  grid->addWidget(TeSListBox2, 1, 2, 4, 1);
  grid->addWidget(btn_commit, 5, 1);
  grid->addWidget(btn_close, 5, 2);
  resize(520, 400);
  TeButton1->OnClick = [this](QObject*) { Guard(this, [this] { TeButton1Click(); }); };
  TeButton2->OnClick = [this](QObject*) { Guard(this, [this] { TeButton2Click(); }); };
}

// Loaded entries hold a name and no ID, which is why SaveText has to look theirs up. The list is
// cleared before the query, so a failed query shows its error over an empty list.
void TBlackListForm::LoadWatchList(int number) {
  TeSListBox2->clear();
  try {
    const AnsiString reply = QueryText(http, {number, OwnTraderId(), kQueryServlet, false});
    // A reply of "0" means no entries and must not be listed as a name.
    const int n = reply == "0" ? 0 : CountFields(reply, "~");
    for (int i = 1; i <= n; ++i) TeSListBox2->addItem(FromGbk(Trim(GetNthField(reply, "~", i))));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TBlackListForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  std::map<AnsiString, AnsiString>& names = TBoqManageForm::ParticipantNames();
  names.clear();
  mox::ForEachRecord(InitData.DealerList(), TInitData::kDealerListWidth, [&](mox::StockString& record) {
    const AnsiString id = Trim(record.Item(1));
    // Records with a blank ID are skipped; for a repeated ID the last name wins.
    if (!id.empty()) names[id] = Trim(record.Item(2));
  });
  TeSListBox1->clear();
  const AnsiString own = OwnParticipantId();
  for (const auto& [id, name] : names) {
    // The own participant and "ALL" are not offered for choice but stay in the map, where SaveText
    // can still find them.
    if (id == own || id == "ALL") continue;
    auto* item = new QListWidgetItem(FromGbk(name));
    item->setData(Qt::UserRole, FromGbk(id));
    TeSListBox1->addItem(item);
  }
  LoadWatchList(3193);
}

// Duplicates are judged by the shown name, since entries loaded from the server have no ID to
// compare.
void TBlackListForm::TeButton1Click() {
  QListWidgetItem* chosen = TeSListBox1->currentItem();
  if (chosen == nullptr) return;
  const QString name = chosen->text();
  for (int i = 0; i < TeSListBox2->count(); ++i)
    if (TeSListBox2->item(i)->text().trimmed() == name) return ShowInfoOwned(this, "已经添加了该债券交易参与人!");
  auto* item = new QListWidgetItem(name);
  item->setData(Qt::UserRole, chosen->data(Qt::UserRole));
  TeSListBox2->addItem(item);
  Changed = true;
}

void TBlackListForm::TeButton2Click() {
  if (TeSListBox2->count() == 0) return;
  const int row = TeSListBox2->currentRow();
  // takeItem hands the item over to the caller, so it has to be deleted here.
  if (row >= 0) delete TeSListBox2->takeItem(row);
  Changed = true;
}

// With trader T1 and the entries A1 Alpha and B2 Beta the result is "T1~C~A1~Alpha~T1~C~B2~Beta";
// an empty list gives "T1~D~~".
AnsiString TBlackListForm::SaveText() const {
  const AnsiString trader = OwnTraderId();
  if (TeSListBox2->count() == 0) return trader + "~D~~";
  const std::map<AnsiString, AnsiString>& names = TBoqManageForm::ParticipantNames();
  AnsiString text;
  for (int i = 0; i < TeSListBox2->count(); ++i) {
    const QListWidgetItem* item = TeSListBox2->item(i);
    const AnsiString name = ToGbk(item->text());
    // An entry added here carries its participant's own ID (two participants may share a
    // name); one loaded by name takes the first participant of that name.
    AnsiString id = IdOf(item);
    if (id.empty())
      for (const auto& [key, value] : names)
        if (value == name) {
          id = key;
          break;
        }
    if (id.empty()) continue;
    auto found = names.find(id);
    text += trader + "~C~" + Trim(id) + "~" + Trim(found != names.end() ? found->second : name) + "~";
  }
  // Drops the separator after the last entry; the test is needed because pop_back on an empty
  // string is undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

// When sending throws, close() is not reached, so the window stays open with the edits.
void TBlackListForm::btn_commitClick(QObject*) {
  try {
    const AnsiString text = SaveText();
    if (Changed) {
      http->SetParameter("cmd", "1050");
      http->SetParameter("msg", text);
      http->SendQuiet(servlet::kMaintain, text);
      ShowInfoOwned(this, "设置成功!");
    }
    close();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

TBlackListPTForm::TBlackListPTForm(QWidget* owner) : TBlackListForm(owner) {
  for (QWidget* w : std::initializer_list<QWidget*>{TeLabel1, TeLabel2, TeSListBox1, TeButton1, TeButton2, btn_commit})
    w->hide();
}

// Calls the TbaseForm version directly, so that neither the shared name map is rebuilt nor query
// 3193 sent.
void TBlackListPTForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  LoadWatchList(3195);
}
