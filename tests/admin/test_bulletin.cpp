// The bulletin window and the bulletin viewer of a logged-in terminal, the bulletins pushed by
// the exchange: pushed blocks merged into the list, the lamp, role M's delete and move to the
// history, a bulletin opened with its attachments, opened, saved and saved all at once, and the
// history opened from the menu.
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
#include "IniFile.h"
#include "InboxForm.h"
#include "Lamps.h"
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
#include "boxes.h"
#include "terminal_fixture.h"
#include <QTest>
#include <algorithm>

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

// A logged-in terminal whose resident bulletin window the exchange's bulletin pushes fill. The
// files a bulletin's attachment is opened with or saved to are the desk's services, recorded.
class Bulletins : public TerminalTest {
 protected:
  const AttachmentServices keptAttachments_ = Attachments();
  void SetUp() override {
    TerminalTest::SetUp();
    opened.clear();
    dialogs.clear();
    Attachments().openFile = [this](const AnsiString& path) {
      opened.push_back(path);
      return true;
    };
    Attachments().saveAs = [this](QWidget*, const AnsiString& at, const AnsiString& name) {
      dialogs.push_back(at + "|" + name);
      return saveAnswers.empty() ? AnsiString() : Take(saveAnswers);
    };
    Attachments().browseFolder = [this](QWidget*, const AnsiString&, const AnsiString&) { return browseAnswer; };
  }
  // The terminal of a trader of the scenario once the bulletins of his login are listed, the lamp
  // they lit put out.
  void Start(const char* user) {
    if (form) LogOut();
    const exsim::Trader* t = sim->scenario().FindTrader(user);
    ASSERT_NE(t, nullptr);
    LogIn(user, t->password.c_str());
    ASSERT_NE(Board(), nullptr);
    // The login's list holds the scenario's published bulletins (but the directed ones for a
    // trader of type I).
    ASSERT_TRUE(Until([&] {
      for (const exsim::Bulletin& b : sim->scenario().bulletins)
        if (b.state == "P" && !(t->type == "I" && b.type == "S") &&
            gridinput::RowOfKey(Board()->Xml_bullitin, std::to_string(b.number + 1)) < 0)
          return false;
      return true;
    }));
    ASSERT_TRUE(TwoPollsLater());
    PutOutLamp();
  }
  static AnsiString Take(std::vector<AnsiString>& list) {
    AnsiString a = list.front();
    list.erase(list.begin());
    return a;
  }
  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TAttachmentDownloadForm*>(top)) delete top;
    Attachments() = keptAttachments_;  // as the program has them, for the next test of the process
    TerminalTest::TearDown();
  }
  TBulletinForm* Board() { return qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm")); }
  // A block of bulletins pushed by the exchange, handled by the terminal.
  void Push(const AnsiString& block) {
    sim->Push(2009, block);
    EXPECT_TRUE(TwoPollsLater());
  }
  // The lamp clicked, which brings the window in front and puts the lamp out; the window closed
  // again with its close box.
  void PutOutLamp() {
    if (!form->LampFlag("bulletinPic")) return;
    QTest::mouseClick(form->Lamp("bulletinPic"), Qt::LeftButton);
    EXPECT_FALSE(form->LampFlag("bulletinPic"));
    Board()->close();
  }
  // The last request's text; a bulletin servlet request carries no cmd.
  AnsiString LastMsg() {
    const exsim::Request r = LastAsked();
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
    Push(b->type + "~" + b->title + "~" + b->published + "~" + id + "~P");
    Select(Board()->Xml_bullitin, id);
    OpenSelected(Board()->Xml_bullitin);
    Until([&] { return Viewer() != nullptr; });
    return Viewer();
  }

  // The folder the terminal offers first for saving, as it keeps it from the trader's last choice.
  void SetFolder(const AnsiString& path) {
    TIniFile ini(BaseFolder + "/Config.ini");
    ini.WriteString("FILE", "PATH", path);
    ini.UpdateFile();
  }
  AnsiString Folder() { return TIniFile(BaseFolder + "/Config.ini").ReadString("FILE", "PATH", ""); }

  std::vector<AnsiString> opened, dialogs, saveAnswers;
  AnsiString folder, browseAnswer;
  QTemporaryDir files;  // where attachments are saved
  // The boxes where they are not what a test looks at: questions answered yes.
  std::unique_ptr<ScopedMessageRecorder> quiet = std::make_unique<ScopedMessageRecorder>(MessageYes);
};

// Pushed blocks, each with the rows it leaves (IDs newest first) and whether it lights the lamp,
// on the terminal of a trader of each role.
TEST_F(Bulletins, PushedBlocksMergeIntoTheList) {
  struct Case {
    const char* what;
    const char* user;
    AnsiString block;
    std::vector<AnsiString> ids;
    bool lamp;
  } cases[] = {
      {"type C with ID 42", "muser", "C~成员公告一~2006-12-01 09:00:00~42~P", {"42"}, true},
      {"STATE N removes", "muser", "C~成员公告一~2006-12-01 09:00:00~42~N", {}, false},
      {"two publications", "muser",
       "A~甲~2006-12-01 09:00:00~5~P^A~乙~2006-12-02 09:00:00~6~P", {"6", "5"}, true},
      {"a withdrawal and a publication in one block", "muser", "A~乙~2006-12-02 09:00:00~6~N^F~丙 & <丁>~2006-12-03 09:00:00~7~P",
       {"7", "5"}, true},
      {"a publication then its removal in one block", "muser",
       "T~戊~2006-12-04 09:00:00~8~P^T~戊~2006-12-04 09:00:00~8~N", {"8", "7", "5"}, true},
      {"twice shows twice; a trailing ^", "muser", "O~己~2006-11-30 09:00:00~9~P^O~己~2006-11-30 09:00:00~9~P^",
       {"8", "7", "5", "9", "9"}, true},
      {"role I gets no type S", "iuser", "S~定向~2006-12-05 09:00:00~10~P", {}, false},
      {"other roles get type S", "zuser", "S~定向~2006-12-05 09:00:00~110~P", {"110"}, true},
  };
  const char* user = "";
  std::vector<AnsiString> before;  // the rows the login brought
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.user) != user) {
      user = c.user;
      Start(user);
      before = Field(Board()->Xml_bullitin, "ID");
    }
    Push(c.block);
    std::vector<AnsiString> ids;
    for (const AnsiString& id : Field(Board()->Xml_bullitin, "ID"))
      if (std::find(before.begin(), before.end(), id) == before.end()) ids.push_back(id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(form->LampFlag("bulletinPic"), c.lamp);
    PutOutLamp();
  }
  // The type's picture and its caption from the code table; a title with XML characters kept.
  Start("muser");
  Push("C~成员~2006-12-01 09:00:00~142~P^A~交易所 & <所>~2024-12-02 09:00:00~143~P");
  TXMLGrid* g = Board()->Xml_bullitin;
  const int member = gridinput::RowOfKey(g, "142"), exchange = gridinput::RowOfKey(g, "143");
  ASSERT_TRUE(member > 0 && exchange > 0);
  EXPECT_EQ(GetRootAttribute(g->RowRecord(member), "PIC", ""), "0");
  EXPECT_EQ(GetRootAttribute(g->RowRecord(exchange), "PIC", ""), "1");
  EXPECT_EQ(g->GetCell(3, exchange), "交易所 & <所>");
  EXPECT_EQ(g->GetCell(2, member), BaseData().GetCaption("BULLETIN_TYPE", "C", ""));
}

// Role M's pop-up over a data row; delete (4014) and move to the history (4020) act on the row
// last selected and name the user's trader ID, each asked first, and the row leaves; a refused
// delete leaves the row.
TEST_F(Bulletins, RoleMDeletesAndMovesToTheHistory) {
  Start("muser");
  const AnsiString trader = sim->scenario().FindTrader("muser")->id;
  TBulletinForm* w = Board();  // the scenario's bulletins 1 and 3 among those of the login
  TXMLGrid* g = w->Xml_bullitin;
  // Over no data row the pop-up does not come.
  gridinput::ContextMenuAtTitle(g, gridinput::FirstShownColumn(g));
  EXPECT_EQ(traderinput::Popup(), nullptr);
  testboxes::RealBoxes boxes;
  Select(g, "4");
  gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), gridinput::RowOfKey(g, "4"));
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("转历史")));
  EXPECT_EQ(LastMsg(), "40203~" + trader + "~");
  // The exchange takes it off every current list by its push.
  EXPECT_TRUE(Until([&] { return gridinput::RowOfKey(g, "4") == -1; }));
  Select(g, "2");
  gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), gridinput::RowOfKey(g, "2"));
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("删除")));
  EXPECT_EQ(LastMsg(), "40141~" + trader + "~");
  EXPECT_EQ(gridinput::RowOfKey(g, "2"), -1);
  EXPECT_NE(gridinput::RowOfKey(g, "3"), -1);  // the others stay
  std::vector<AnsiString> texts;
  for (const auto& b : boxes.Boxes()) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<AnsiString>{"是否公告转历史?", "是否删除选中公告?"}));
  // Deleting again is refused by the server: the message shows and the row stays.
  Push("G~一~2024-01-02 09:00:00~2~P");
  Select(g, "2");
  boxes.Clear();
  gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), gridinput::RowOfKey(g, "2"));
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("删除")));
  EXPECT_NE(gridinput::RowOfKey(g, "2"), -1);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_NE(boxes.Boxes()[1].text.find("公告不存在"), AnsiString::npos);
  // Answering No sends nothing.
  const size_t sent = Asked();
  boxes.Answer(QMessageBox::No);
  gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), gridinput::RowOfKey(g, "2"));
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("转历史")));
  EXPECT_EQ(Asked(), sent);
  // Another role gets no pop-up.
  Start("zuser");
  Push("G~一~2024-01-02 09:00:00~2~P");
  g = Board()->Xml_bullitin;
  gridinput::ContextMenuAt(g, gridinput::FirstShownColumn(g), gridinput::RowOfKey(g, "2"));
  EXPECT_EQ(traderinput::Popup(), nullptr);
}

// A double-click opens the viewer under "AttachmentDownload" + the number, once per key.
TEST_F(Bulletins, ViewerShowsTheBulletinAndItsAttachments) {
  Start("muser");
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
  const size_t sent = Asked();
  OpenSelected(Board()->Xml_bullitin);
  QApplication::processEvents();
  EXPECT_EQ(Asked(), sent);
  EXPECT_EQ(Viewer(), v);
  // Saving the second sends its index; the hostile name is kept inside the chosen folder.
  folder = ToGbk(files.path());
  SetFolder(folder);
  Select(v->XMLGrid_Attachment, "1");
  saveAnswers = {folder + "/evil.txt"};
  (*quiet)->Clear();
  ASSERT_TRUE(traderinput::Click(v->BTN_DOWNLOAD));
  EXPECT_EQ(LastMsg(), "40023~1~");
  EXPECT_EQ(dialogs, std::vector<AnsiString>{folder + "|evil.txt"});
  EXPECT_TRUE(QFile::exists(files.path() + "/evil.txt"));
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
  EXPECT_EQ(QDir(files.path()).entryList(QDir::Files).size(), 1);  // nothing outside its folder
  EXPECT_EQ(dialogs.size(), 2u);  // both first names come down to evil.txt
  EXPECT_EQ((*quiet)->Boxes().back().text, "下载结束!");
  EXPECT_EQ(Folder(), browseAnswer);
}

// Opening: a text file goes to the private folder and is opened; another type is only saved.
TEST_F(Bulletins, OpenOnlyTextAndPdfFiles) {
  Start("muser");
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
}

// The exchange's first bulletin with a program attached.
class ProgramAttached : public Bulletins {
 protected:
  void Configure(exsim::Options& o) override {
    exsim::Scenario s = exsim::LoadScenario(scenario);
    s.bulletins[0].attachments = {"setup.exe"};
    o.scenario = s;
    o.scenarioDir.clear();
  }
};

// An attachment of another type is not opened, only offered for saving.
TEST_F(ProgramAttached, IsOnlyOfferedForSaving) {
  Start("muser");
  TAttachmentDownloadForm* v = OpenBulletin(1);
  ASSERT_NE(v, nullptr);
  Select(v->XMLGrid_Attachment, "0");
  ASSERT_TRUE(traderinput::Click(v->BTN_OPEN));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(dialogs.size(), 1u);  // offered for saving, cancelled here
}

// A bulletin without attachments leaves the commands disabled; a failed load closes the window.
TEST_F(Bulletins, NoAttachmentsAndAFailedLoad) {
  Start("muser");
  TAttachmentDownloadForm* v = OpenBulletin(2);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->BTN_OPEN->isEnabled());
  EXPECT_FALSE(v->BTN_DOWNLOAD->isEnabled());
  EXPECT_FALSE(v->BTN_DOWNLOADALL->isEnabled());
  (*quiet)->Clear();
  Push("G~无~2024-01-02 09:00:00~100~P");
  Select(Board()->Xml_bullitin, "100");
  OpenSelected(Board()->Xml_bullitin);
  ASSERT_TRUE(Until([&] { return (*quiet)->Boxes().size() == 1u; }));
  EXPECT_NE((*quiet)->Boxes()[0].text.find("公告不存在"), AnsiString::npos);
  // The window of the failed load goes; the one open before stays.
  auto othersShown = [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* other = qobject_cast<TAttachmentDownloadForm*>(top); other && other != v && other->isVisible()) return true;
    return false;
  };
  EXPECT_TRUE(Until([&] { return !othersShown(); }));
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
  Start("muser");
  sim->Push(2000, "20070105100000");
  ASSERT_TRUE(Until([&] { return ServerDateTime == "2007-01-05 10:00:00"; }));
  auto* h = OpenFromMenu<TBulletinViewer>("LSGGCX", "BulletinViewer");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LastAsked().cmd, "3024");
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
  const size_t sent = Asked();
  for (QTreeWidgetItem* i : {root, root->child(0), root->child(0)->child(0)}) traderinput::DoubleClickItem(h->TreeView1, i);
  EXPECT_EQ(Asked(), sent);
  traderinput::DoubleClickItem(h->TreeView1, root->child(0)->child(0)->child(0));
  EXPECT_EQ(LastAsked().cmd, "302420061228");
  EXPECT_EQ(Field(h->XMLGrid2, "TITLE"), (std::vector<AnsiString>{"年末结算安排", "成员公告 & 说明"}));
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
  const size_t before = Asked();
  ASSERT_TRUE(traderinput::Click(h->Btn_QueryKey));
  EXPECT_EQ(Asked(), before);
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "结束日期不能小于起始日期！");
  h->dtp_beginDate->SetDate(QDate(2006, 12, 1));
  ASSERT_TRUE(traderinput::Click(h->Btn_QueryKey));
  EXPECT_EQ(LastAsked().cmd, "30220~0~20061201~20070105~");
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
  folder = ToGbk(files.path());
  SetFolder(folder);
  saveAnswers = {folder + "/b & c.txt"};
  dialogs.clear();
  gridinput::ContextMenuAt(attached, gridinput::FirstShownColumn(attached), gridinput::RowOfKey(attached, "1"));
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("下载")));
  ASSERT_TRUE(testwait::Until([&] { return QFile::exists(files.path() + "/b & c.txt"); }));
  EXPECT_EQ(LastMsg(), "402220061228~1~0~");
  EXPECT_EQ(dialogs, std::vector<AnsiString>{folder + "|b & c.txt"});  // offered under its own name
  EXPECT_EQ(ReadFile(files.path() + "/b & c.txt"),
            ReadFile(QString::fromStdString(std::string(EXSIM_DEFAULT_SCENARIO) + "/attach/1_0.bin")));
  // Over the titles the pop-up does not come.
  gridinput::ContextMenuAtTitle(attached, gridinput::FirstShownColumn(attached));
  EXPECT_EQ(traderinput::Popup(), nullptr);
}

}  // namespace
