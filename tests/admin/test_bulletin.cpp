// The bulletin window and the bulletin viewer through their controls, against the exchange
// simulator: pushed blocks merged into the list, the lamp, role M's delete and move to the
// history, and a bulletin opened with its attachments, opened, saved and saved all at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <regex>

#include "BaseData.h"
#include "BulletinRequests.h"
#include "Controls.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "InboxForm.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmAttachmentDownloadForm.h"
#include "frmBulletinForm.h"
#include "frmBulletinViewer.h"
#include <QTreeWidget>
#include "gbk.h"
#include "grid_input.h"
#include "trader_input.h"
#include "wait.h"

namespace {

AnsiString ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : AnsiString();
}

// The records in the order shown.
std::vector<AnsiString> Records(TXMLGrid* grid) {
  std::vector<AnsiString> out;
  const int selected = grid->SelectedRow;
  for (int r = grid->FirstDataRow; r < grid->RowCount() && !grid->IsEmpty(); ++r) {
    out.push_back(grid->RowRecord(r));
  }
  grid->SelectedRow = selected;
  return out;
}

std::vector<AnsiString> Field(TXMLGrid* grid, const char* name) {
  std::vector<AnsiString> out;
  for (const AnsiString& r : Records(grid)) out.push_back(GetRootAttribute(r, name, ""));
  return out;
}

// Clicks the row of a key.
void Select(TXMLGrid* grid, const AnsiString& key) {
  if (!gridinput::ClickKey(grid, key)) ADD_FAILURE() << "no row " << key;
}
// Double-clicks the selected row.
void OpenSelected(TXMLGrid* grid) {
  gridinput::DoubleClickCell(grid, gridinput::FirstShownColumn(grid), grid->SelectedRow);
}
// The pointer over the first data row.
void PointAtFirstRow(TXMLGrid* grid) {
  gridinput::PointAt(grid, gridinput::FirstShownColumn(grid), grid->FirstDataRow);
}

class Bulletins : public ::testing::Test {
 protected:
  void SetUp() override { Start("muser"); }
  void Start(const char* user, std::function<void(exsim::Scenario&)> vary = {}) {
    if (sim) TearDown();
    ResetClientSettings();
    quiet = std::make_unique<ScopedMessageRecorder>(MessageYes);
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    exsim::Scenario s = exsim::LoadScenario(EXSIM_DEFAULT_SCENARIO);
    if (vary) vary(s);
    o.scenario = s;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    const exsim::Trader* t = sim->scenario().FindTrader(user);
    ASSERT_NE(t, nullptr);
    SetHttpParameter(sim->OpenSession(user), user, "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = user;
    BaseData().Load(ToGbk(QString::fromStdString(
        ReadFile(QString::fromStdString(std::string(EXSIM_DEFAULT_SCENARIO) + "/codetables.xml")))));
    InitData.UserRole() = t->role.empty() ? t->type : t->role;
    InitData.TraderInfo() = t->id + "~" + t->name + "~" + t->type;
    if (!WindowManager) WindowManager = new CWindowManager();
    lamps.clear();
    opened.clear();
    dialogs.clear();
    InboxLamp() = [this](const AnsiString& lamp, bool on) { lamps.push_back(lamp + (on ? "+" : "-")); };
    Attachments().readFolder = [this] { return folder; };
    Attachments().writeFolder = [this](const AnsiString& f) { folder = f; };
    Attachments().openFile = [this](const AnsiString& path) {
      opened.push_back(path);
      return true;
    };
    Attachments().saveAs = [this](QWidget*, const AnsiString& at, const AnsiString& name) {
      dialogs.push_back(at + "|" + name);
      return saveAnswers.empty() ? AnsiString() : Take(saveAnswers);
    };
    Attachments().browseFolder = [this](QWidget*, const AnsiString&, const AnsiString&) { return browseAnswer; };
    w = std::make_unique<TBulletinForm>();
  }
  static AnsiString Take(std::vector<AnsiString>& list) {
    AnsiString a = list.front();
    list.erase(list.begin());
    return a;
  }
  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TAttachmentDownloadForm*>(top)) delete top;
    w.reset();
    InboxLamp() = nullptr;
    Attachments() = AttachmentServices{};
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
    quiet.reset();
  }
  // The last request's text; a bulletin servlet request carries no cmd.
  AnsiString LastMsg() {
    const exsim::Request r = sim->Requests().back();
    if (r.path.find("BulletinServlet") != std::string::npos) { EXPECT_EQ(r.cmd, "") << r.msg; }
    return r.msg;
  }
  TAttachmentDownloadForm* Viewer() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<TAttachmentDownloadForm*>(top)) return v;
    return nullptr;
  }
  // Pushes the scenario's bulletin of a number (ID number + 1) and opens it from the list.
  TAttachmentDownloadForm* OpenBulletin(int number) {
    const exsim::Bulletin* b = sim->scenario().FindBulletin(number);
    EXPECT_NE(b, nullptr);
    const AnsiString id = std::to_string(number + 1);
    w->UpdateBulletins(b->type + "~" + b->title + "~" + b->published + "~" + id + "~P");
    Select(w->Xml_bullitin, id);
    OpenSelected(w->Xml_bullitin);
    QApplication::processEvents();
    return Viewer();
  }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<TBulletinForm> w;
  std::vector<AnsiString> lamps, opened, dialogs, saveAnswers;
  AnsiString folder, browseAnswer;
  QTemporaryDir dir;
};

// Pushed blocks, each with the rows it leaves (IDs newest first) and whether it lights the lamp.
TEST_F(Bulletins, PushedBlocksMergeIntoTheList) {
  struct Case {
    const char* what;
    const char* role;
    AnsiString block;
    std::vector<AnsiString> ids;
    bool lamp;
  } cases[] = {
      {"type C with ID 42", "M", "C~成员公告一~2006-12-01 09:00:00~42~P", {"42"}, true},
      {"STATE N removes", "M", "C~成员公告一~2006-12-01 09:00:00~42~N", {}, false},
      {"two publications", "M",
       "A~甲~2006-12-01 09:00:00~5~P^A~乙~2006-12-02 09:00:00~6~P", {"6", "5"}, true},
      {"a withdrawal and a publication in one block", "M", "A~乙~2006-12-02 09:00:00~6~N^F~丙 & <丁>~2006-12-03 09:00:00~7~P",
       {"7", "5"}, true},
      {"a publication then its removal in one block", "M",
       "T~戊~2006-12-04 09:00:00~8~P^T~戊~2006-12-04 09:00:00~8~N", {"8", "7", "5"}, true},
      {"twice shows twice; a trailing ^", "M", "O~己~2006-11-30 09:00:00~9~P^O~己~2006-11-30 09:00:00~9~P^",
       {"8", "7", "5", "9", "9"}, true},
      {"role I gets no type S", "I", "S~定向~2006-12-05 09:00:00~10~P", {}, false},
      {"other roles get type S", "Z", "S~定向~2006-12-05 09:00:00~10~P", {"10"}, true},
  };
  AnsiString role = "M";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.role != role) {
      role = c.role;
      w = std::make_unique<TBulletinForm>();
    }
    InitData.UserRole() = c.role;
    lamps.clear();
    w->UpdateBulletins(c.block);
    EXPECT_EQ(Field(w->Xml_bullitin, "ID"), c.ids);
    EXPECT_EQ(lamps, c.lamp ? std::vector<AnsiString>{"bulletinPic+"} : std::vector<AnsiString>{});
  }
  // The type's picture and its caption from the code table; a title with XML characters kept.
  InitData.UserRole() = "M";
  w = std::make_unique<TBulletinForm>();
  w->UpdateBulletins("C~成员~2006-12-01 09:00:00~42~P^A~交易所 & <所>~2006-12-02 09:00:00~43~P");
  EXPECT_EQ(Field(w->Xml_bullitin, "PIC"), (std::vector<AnsiString>{"1", "0"}));
  EXPECT_EQ(Field(w->Xml_bullitin, "TITLE")[0], "交易所 & <所>");
  AnsiString shown = "C";
  w->Xml_bullitinFormat(w->Xml_bullitin, "TYPE", shown);
  EXPECT_EQ(shown, BaseData().GetCaption("BULLETIN_TYPE", "C", ""));
  // (The window opened by a click on the lamp puts it out: the terminal's bulletin flow.)
}

// Role M's pop-up over a data row; delete (4014) and move to the history (4020) act on the row
// last selected and name the user's trader ID; a refused delete leaves the row.
TEST_F(Bulletins, RoleMDeletesAndMovesToTheHistory) {
  const AnsiString trader = sim->scenario().FindTrader("muser")->id;
  w->UpdateBulletins("G~一~2024-01-02 09:00:00~2~P^G~二~2024-01-02 10:00:00~4~P");
  EXPECT_FALSE(w->pm_bullitindeletePopup());  // the pointer was over no data row
  PointAtFirstRow(w->Xml_bullitin);
  EXPECT_TRUE(w->pm_bullitindeletePopup());
  Select(w->Xml_bullitin, "4");
  EXPECT_EQ(w->SelectedNumber(), "3");
  (*quiet)->Clear();
  w->Boq_History->trigger();
  EXPECT_EQ(LastMsg(), "40203~" + trader + "~");
  EXPECT_EQ(Field(w->Xml_bullitin, "ID"), (std::vector<AnsiString>{"4", "2"}));  // the row stays
  Select(w->Xml_bullitin, "2");
  w->BoqInfo_eachdeal->trigger();
  EXPECT_EQ(LastMsg(), "40141~" + trader + "~");
  EXPECT_EQ(Field(w->Xml_bullitin, "ID"), (std::vector<AnsiString>{"4"}));
  std::vector<AnsiString> texts;
  for (const auto& b : (*quiet)->Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<AnsiString>{"是否公告转历史?", "是否删除选中公告?"}));
  // Deleting again is refused by the server: the message shows and the row stays.
  w->UpdateBulletins("G~一~2024-01-02 09:00:00~2~P");
  Select(w->Xml_bullitin, "2");
  (*quiet)->Clear();
  w->BoqInfo_eachdeal->trigger();
  EXPECT_EQ(Field(w->Xml_bullitin, "ID"), (std::vector<AnsiString>{"4", "2"}));
  ASSERT_EQ((*quiet)->Boxes().size(), 2u);
  EXPECT_NE((*quiet)->Boxes()[1].text.find("公告不存在"), AnsiString::npos);
  // Answering No sends nothing.
  const size_t sent = sim->Requests().size();
  (*quiet)->SetAnswer(MessageNo);
  w->Boq_History->trigger();
  EXPECT_EQ(sim->Requests().size(), sent);
  // Another role gets no pop-up items.
  Start("zuser");
  w->UpdateBulletins("G~一~2024-01-02 09:00:00~2~P");
  PointAtFirstRow(w->Xml_bullitin);
  EXPECT_FALSE(w->pm_bullitindeletePopup());
  EXPECT_FALSE(w->BoqInfo_eachdeal->isVisible());
}

// A double-click opens the viewer under "AttachmentDownload" + the number, once per key.
TEST_F(Bulletins, ViewerShowsTheBulletinAndItsAttachments) {
  TAttachmentDownloadForm* v = OpenBulletin(3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(LastMsg(), "40013~");
  EXPECT_EQ(v->Caption(), "公告信息:3");
  EXPECT_EQ(v->file_Title->Text(), "测试附件名称");  // the title is the first field of the details
  EXPECT_EQ(v->file_Content->Text(), "附件名称检验。完");  // the text the seventh
  EXPECT_EQ(Field(v->XMLGrid_Attachment, "No"), (std::vector<AnsiString>{"1", "2", "3"}));
  EXPECT_TRUE(v->BTN_OPEN->isEnabled());
  EXPECT_TRUE(v->BTN_DOWNLOAD->isEnabled());
  // Opened again: the same window, not loaded again.
  const size_t sent = sim->Requests().size();
  OpenSelected(w->Xml_bullitin);
  QApplication::processEvents();
  EXPECT_EQ(sim->Requests().size(), sent);
  EXPECT_EQ(Viewer(), v);
  // Saving the second sends its index; the hostile name is kept inside the chosen folder.
  folder = ToGbk(dir.path());
  Select(v->XMLGrid_Attachment, "1");
  saveAnswers = {folder + "/evil.txt"};
  (*quiet)->Clear();
  ASSERT_TRUE(traderinput::Click(v->BTN_DOWNLOAD));
  EXPECT_EQ(LastMsg(), "40023~1~");
  EXPECT_EQ(dialogs, std::vector<AnsiString>{folder + "|evil.txt"});
  EXPECT_TRUE(QFile::exists(dir.path() + "/evil.txt"));
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "下载完成!");
  // Download all into a folder where the first file exists: Cancel, then a cancelled dialog,
  // skips it; the others are saved inside the folder whatever their names say.
  QTemporaryDir all;
  browseAnswer = ToGbk(all.path());
  QFile first(all.path() + "/evil.txt");
  ASSERT_TRUE(first.open(QIODevice::WriteOnly));
  first.write("old");
  first.close();
  (*quiet)->Clear();
  (*quiet)->SetAnswer(MessageCancel);
  dialogs.clear();
  ASSERT_TRUE(traderinput::Click(v->BTN_DOWNLOADALL));
  EXPECT_EQ(ReadFile(all.path() + "/evil.txt"), "old");
  EXPECT_TRUE(QFile::exists(all.path() + "/abs.txt"));
  EXPECT_EQ(QDir(all.path()).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // nothing outside its folder
  EXPECT_EQ(dialogs.size(), 2u);  // both first names come down to evil.txt
  EXPECT_EQ((*quiet)->Boxes().back().text, "下载结束!");
  EXPECT_EQ(folder, browseAnswer);
}

// Opening: a text file goes to the private folder and is opened; another type is only saved.
TEST_F(Bulletins, OpenOnlyTextAndPdfFiles) {
  TAttachmentDownloadForm* v = OpenBulletin(1);
  ASSERT_NE(v, nullptr);
  Select(v->XMLGrid_Attachment, "0");
  ASSERT_TRUE(traderinput::Click(v->BTN_OPEN));
  EXPECT_EQ(LastMsg(), "40021~0~");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(ReadFile(FromGbk(opened[0])), ReadFile(QString::fromStdString(std::string(EXSIM_DEFAULT_SCENARIO) +
                                                                            "/attach/1_0.bin")));
  ASSERT_TRUE(traderinput::Click(v->BTN_OPEN));  // again: replaced without a question
  EXPECT_EQ(opened.size(), 2u);
  delete v;

  Start("muser", [](exsim::Scenario& s) { s.bulletins[0].attachments = {"setup.exe"}; });
  v = OpenBulletin(1);
  ASSERT_NE(v, nullptr);
  Select(v->XMLGrid_Attachment, "0");
  ASSERT_TRUE(traderinput::Click(v->BTN_OPEN));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(dialogs.size(), 1u);  // offered for saving, cancelled here
}

// A bulletin without attachments leaves the commands disabled; a failed load closes the window.
TEST_F(Bulletins, NoAttachmentsAndAFailedLoad) {
  TAttachmentDownloadForm* v = OpenBulletin(2);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->BTN_OPEN->isEnabled());
  EXPECT_FALSE(v->BTN_DOWNLOAD->isEnabled());
  EXPECT_FALSE(v->BTN_DOWNLOADALL->isEnabled());
  (*quiet)->Clear();
  w->UpdateBulletins("G~无~2024-01-02 09:00:00~100~P");
  Select(w->Xml_bullitin, "100");
  OpenSelected(w->Xml_bullitin);
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_NE((*quiet)->Boxes()[0].text.find("公告不存在"), AnsiString::npos);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* other = qobject_cast<TAttachmentDownloadForm*>(top)) { EXPECT_TRUE(other == v || !other->isVisible()); }
}

TEST(BulletinRequests, NumbersAndDetail) {
  EXPECT_EQ(BulletinNumber("42"), "41");
  EXPECT_EQ(BulletinNumber("1"), "0");
  const BulletinDetail d = ParseBulletinDetail("t~a~k1~k2~k3~20061201~text~2~0,a.pdf~1,b.txt~C");
  ASSERT_EQ(d.attachments.size(), 2u);
  EXPECT_EQ(d.attachments[1].index, 1);
  EXPECT_EQ(d.attachments[1].name, "b.txt");
  EXPECT_EQ(ShowDocumentDate(d.date), "2006-12-01");
  // A count or an index that is no number is refused in the system's words.
  for (const AnsiString& bad : {AnsiString("t~a~k1~k2~k3~20061201~text~x~"), AnsiString("t~a~k1~k2~k3~20061201~text~1~y,a.pdf~C")}) {
    try {
      ParseBulletinDetail(bad);
      ADD_FAILURE() << bad;
    } catch (const AppException& e) {
      EXPECT_NE(AnsiString(e.what()).find("不是正确的数值！"), AnsiString::npos) << e.what();
    }
  }
  EXPECT_EQ(AttachmentFileName("../../etc/passwd"), "passwd");
  EXPECT_EQ(AttachmentFileName(".."), "");
}

// The history window: the day tree across a year end, a day's list opened in the viewer under a
// key that names the day, and the range list with its detail and attachments.
TEST_F(Bulletins, HistoryTreeDaysAndRange) {
  ServerDateTime = "2007-01-05 10:00:00";
  std::unique_ptr<TBulletinViewer> h(static_cast<TBulletinViewer*>(CreateBulletinViewer()));
  EXPECT_EQ(sim->Requests().back().cmd, "3024");
  QTreeWidgetItem* root = h->TreeView1->topLevelItem(0);
  auto text = [](QTreeWidgetItem* i) { return ToGbk(i->text(0)); };
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(text(root), "资料");
  EXPECT_EQ(text(root->child(0)), "2006年");
  ASSERT_EQ(root->child(0)->childCount(), 1);
  EXPECT_EQ(text(root->child(0)->child(0)), "12月");
  ASSERT_EQ(root->child(0)->child(0)->childCount(), 2);
  EXPECT_EQ(text(root->child(0)->child(0)->child(1)), "29日");
  EXPECT_EQ(text(root->child(1)->child(0)), "01月");
  EXPECT_EQ(text(root->child(1)->child(0)->child(0)), "04日");
  // Only a day lists: the root, a year and a month send nothing.
  const size_t sent = sim->Requests().size();
  for (QTreeWidgetItem* i : {root, root->child(0), root->child(0)->child(0)}) traderinput::DoubleClickItem(h->TreeView1, i);
  EXPECT_EQ(sim->Requests().size(), sent);
  traderinput::DoubleClickItem(h->TreeView1, root->child(0)->child(0)->child(0));
  EXPECT_EQ(sim->Requests().back().cmd, "302420061228");
  EXPECT_EQ(Field(h->XMLGrid2, "TITLE"), (std::vector<AnsiString>{"年末结算安排", "成员公告 & 说明"}));
  // Two records of one No show once.
  h->ShowDayBulletins("A~甲~H~a~101~2006-12-28 09:00:00~s~2^A~乙~H~a~101~2006-12-28 10:00:00~s~2");
  EXPECT_EQ(Field(h->XMLGrid2, "TITLE"), std::vector<AnsiString>{"甲"});
  // A day row opens the viewer in history mode under a key of its own.
  traderinput::DoubleClickItem(h->TreeView1, root->child(0)->child(0)->child(0));
  Select(h->XMLGrid2, "2");
  OpenSelected(h->XMLGrid2);
  QApplication::processEvents();
  TAttachmentDownloadForm* v = Viewer();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(LastMsg(), "402120061228~1~");
  EXPECT_EQ(WindowManager->GetWindow("AttachmentDownload120061228"), v);
  Select(v->XMLGrid_Attachment, "0");
  ASSERT_TRUE(traderinput::Click(v->BTN_DOWNLOAD));
  EXPECT_EQ(LastMsg(), "402220061228~1~0~");

  // The range: a begin after the end is refused before sending.
  h->dtp_beginDate->SetDate(QDate(2007, 1, 6));
  (*quiet)->Clear();
  const size_t before = sim->Requests().size();
  ASSERT_TRUE(traderinput::Click(h->Btn_QueryKey));
  EXPECT_EQ(sim->Requests().size(), before);
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "结束日期不能小于起始日期！");
  h->dtp_beginDate->SetDate(QDate(2006, 12, 1));
  ASSERT_TRUE(traderinput::Click(h->Btn_QueryKey));
  EXPECT_EQ(sim->Requests().back().cmd, "30220~0~20061201~20070105~");
  EXPECT_EQ(Field(h->XMLGrid1, "No"), (std::vector<AnsiString>{"2", "5", "6", "4"}));
  EXPECT_EQ(Field(h->XMLGrid1, "PRIMARY"), (std::vector<AnsiString>{"0", "1", "2", "3"}));
  // Both lists show a bulletin's type and state by their captions, never by their codes.
  {
    const std::map<AnsiString, AnsiString> types = {{"A", "交易所公告"}, {"C", "成员公告"}, {"F", "财经新闻"},
                                                    {"T", "财政部公告"}, {"O", "人民银行公告"}, {"P", "发行人公告"},
                                                    {"S", "定向发布"}};
    const std::map<AnsiString, AnsiString> states = {{"P", "已发布"}, {"N", "新增"}, {"E", "场务编辑"}, {"H", "转历史"}};
    for (TXMLGrid* g : {h->XMLGrid1, h->XMLGrid2}) {
      SCOPED_TRACE(g->objectName().toStdString());
      ASSERT_FALSE(g->IsEmpty());
      for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
        const AnsiString record = g->RowRecord(r);
        EXPECT_EQ(g->GetCell(1, r), types.at(GetRootAttribute(record, "TYPE", ""))) << r;
        EXPECT_EQ(g->GetCell(3, r), states.at(GetRootAttribute(record, "STATE", ""))) << r;
      }
    }
  }
  // Type A hides the second and third keyword, type C shows them.
  Select(h->XMLGrid1, "1");
  OpenSelected(h->XMLGrid1);
  EXPECT_EQ(LastMsg(), "402120061228~4~");
  EXPECT_EQ(h->edt_title->Text(), "成员公告 & 说明");
  EXPECT_FALSE(h->edt_keywords2->isHidden());
  Select(h->XMLGrid1, "0");
  OpenSelected(h->XMLGrid1);
  EXPECT_TRUE(h->edt_keywords2->isHidden());
  EXPECT_TRUE(h->edt_keywords3->isHidden());
  EXPECT_EQ(h->edt_datetime->Text(), "2006-12-28");
  EXPECT_EQ(Field(h->XMLGrid_Attachment, "FileName"), (std::vector<AnsiString>{"b & c.txt", "交易时间.txt"}));
  // The range page's attachments name the bulletin it shows: 下载 from the pop-up of the row
  // right-clicked saves the attachment's bytes where the save dialog says.
  TXMLGrid* attached = h->XMLGrid_Attachment;
  Select(attached, "1");
  folder = ToGbk(dir.path());
  saveAnswers = {folder + "/b & c.txt"};
  dialogs.clear();
  gridinput::ContextMenuAt(attached, gridinput::FirstShownColumn(attached), gridinput::RowOfKey(attached, "1"));
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("下载")));
  ASSERT_TRUE(testwait::Until([&] { return QFile::exists(dir.path() + "/b & c.txt"); }));
  EXPECT_EQ(LastMsg(), "402220061228~1~0~");
  EXPECT_EQ(dialogs, std::vector<AnsiString>{folder + "|b & c.txt"});  // offered under its own name
  EXPECT_EQ(ReadFile(dir.path() + "/b & c.txt"),
            ReadFile(QString::fromStdString(std::string(EXSIM_DEFAULT_SCENARIO) + "/attach/1_0.bin")));
  gridinput::PointAtTitle(attached, gridinput::FirstShownColumn(attached));
  EXPECT_FALSE(h->pm_attachmensavePopup());
  PointAtFirstRow(attached);
  EXPECT_TRUE(h->pm_attachmensavePopup());
}

}  // namespace
