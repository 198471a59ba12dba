// A bulletin of the exchange from its publication to the history, in the logged-in terminal of a
// trader of another firm: the exchange's staff (role M) publishes it with an attachment, the
// push brings it into the resident bulletin window, the trader opens it and saves the
// attachment; the staff moves it to the history, where the trader finds it on the day. A trader
// of type B, whose terminal takes no bulletin push, finds it only there.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <httplib.h>

#include "BulletinRequests.h"
#include "Controls.h"
#include "Lamps.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmAttachmentDownloadForm.h"
#include "frmBulletinForm.h"
#include "frmBulletinViewer.h"
#include "grid_input.h"
#include "other_trader.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class BulletinFlow : public TerminalTest {
 protected:
  const AttachmentServices keptAttachments_ = Attachments();
  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TAttachmentDownloadForm*>(top)) delete top;
    Attachments() = keptAttachments_;  // as the program has them, for the next test of the process
    TerminalTest::TearDown();
  }
  // The publication as the exchange's own tool posts it: the eleven fields and one file.
  AnsiString Publish(const std::string& sid, const AnsiString& text, const AnsiString& name, const std::string& bytes) {
    httplib::Client http("127.0.0.1", sim->Port());
    const std::string msg = exsim::EncodeMsg(text);
    exsim::Fields f = {{"msg", msg},
                       {"sid", sid},
                       {"request_id", "1"},
                       {"_dessort", "0"},
                       {"_md5data", exsim::RequestDigest(msg)},
                       {"_uid", ""},
                       {"filename0", exsim::Base64Encode(name)},
                       {"attachment0", exsim::Base64Encode(exsim::Zip(bytes))}};
    auto r = http.Post("/zori/bulletin/BulletinPubServlet.zq", exsim::BuildForm(f), "application/x-www-form-urlencoded");
    if (!r) return "no reply";
    return exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply");
  }
  static TAttachmentDownloadForm* Viewer() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<TAttachmentDownloadForm*>(top); v && v->isVisible()) return v;
    return nullptr;
  }
  // The history tree's item of a day (yyyymmdd), null when it has none.
  static QTreeWidgetItem* DayItem(TBulletinViewer* history, const std::string& today) {
    const QString dayText = FromGbk(today.substr(6, 2) + "日"), monthText = FromGbk(today.substr(4, 2) + "月");
    QTreeWidgetItem* root = history->TreeView1->topLevelItem(0);
    if (!root) return nullptr;
    for (int y = 0; y < root->childCount(); ++y)
      if (root->child(y)->text(0) == FromGbk(today.substr(0, 4) + "年"))
        for (int m = 0; m < root->child(y)->childCount(); ++m)
          if (root->child(y)->child(m)->text(0) == monthText)
            for (int d = 0; d < root->child(y)->child(m)->childCount(); ++d)
              if (root->child(y)->child(m)->child(d)->text(0) == dayText) return root->child(y)->child(m)->child(d);
    return nullptr;
  }
  static AnsiString ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : AnsiString();
  }
};

TEST_F(BulletinFlow, PublishedPushedOpenedSavedAndMovedToTheHistory) {
  ScopedMessageRecorder boxes(MessageYes);
  LogIn("zuser", "zpass");
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);
  TXMLGrid* list = bulletins->Xml_bullitin;
  ASSERT_TRUE(Until([&] { return !list->IsEmpty(); }));  // the scenario's bulletins

  // The exchange publishes; a trader may not.
  const std::string staff = sim->OpenSession("muser");
  const AnsiString text = "T10204~G~关于节假日安排的通知~交易所~节假日~安排~~20240103~~节后首日照常交易。~1";
  EXPECT_EQ(Publish(sim->OpenSession("quser"), "T10201~G~冒充~x~~~~20240103~~x~1", "a.txt", "x").substr(0, 3), "!!!");
  ASSERT_EQ(Publish(staff, text, "安排.txt", "节假日安排全文"), "0");
  int row = -1;
  ASSERT_TRUE(Until([&] { return (row = gridinput::RowOfField(list, "TITLE", "关于节假日安排的通知")) >= 0; }));
  const AnsiString id = GetRootAttribute(list->RowRecord(row), "ID", "");
  ASSERT_FALSE(id.empty());

  // The push lit the lamp; a click on it brings the window up and puts it out.
  ASSERT_TRUE(Until([&] { return form->LampFlag("bulletinPic"); }));
  EXPECT_FALSE(bulletins->isVisible());
  QTest::mouseClick(form->Lamp("bulletinPic"), Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return bulletins->isVisible(); }));
  EXPECT_FALSE(form->LampFlag("bulletinPic"));
  // Opened from the window by a double-click: the details and the attachment as published.
  gridinput::DoubleClickCell(list, gridinput::FirstShownColumn(list), row);
  ASSERT_TRUE(Until([] { return Viewer() != nullptr; }));
  TAttachmentDownloadForm* v = Viewer();
  EXPECT_EQ(v->file_Title->Text(), "关于节假日安排的通知");
  EXPECT_EQ(v->file_Content->Text(), "节后首日照常交易。");
  ASSERT_EQ(v->XMLGrid_Attachment->ShownCount, 1);
  EXPECT_EQ(GetRootAttribute(v->XMLGrid_Attachment->RowRecord(v->XMLGrid_Attachment->FirstDataRow), "FileName", ""),
            "安排.txt");
  // Saved where the trader says.
  QTemporaryDir into;
  Attachments().readFolder = [&] { return ToGbk(into.path()); };
  Attachments().writeFolder = [](const AnsiString&) {};
  Attachments().saveAs = [&](QWidget*, const AnsiString&, const AnsiString& name) { return ToGbk(into.path()) + "/" + name; };
  gridinput::ClickRow(v->XMLGrid_Attachment, v->XMLGrid_Attachment->FirstDataRow);
  ASSERT_TRUE(traderinput::Click(v->BTN_DOWNLOAD));
  ASSERT_TRUE(Until([&] { return QFile::exists(into.path() + "/" + FromGbk("安排.txt")); }));
  EXPECT_EQ(ReadFile(into.path() + "/" + FromGbk("安排.txt")), "节假日安排全文");
  v->close();

  // The staff moves it to the history: it leaves the trader's list by push.
  const AnsiString number = std::to_string(std::atoi(id.c_str()) - 1);
  ASSERT_EQ(PostAs(*sim, staff, "", "4020" + number + "~T10204~"), "0");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(list, "TITLE", "关于节假日安排的通知") < 0; }));
  // The history lists it on the day, and opens it with its attachment.
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("LSGGCX")));
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow("BulletinViewer"); }));
  auto* history = qobject_cast<TBulletinViewer*>(WindowManager->GetWindow("BulletinViewer"));
  ASSERT_NE(history, nullptr);
  const std::string today = sim->Clock().Today();
  QTreeWidgetItem* day = DayItem(history, today);
  ASSERT_NE(day, nullptr) << today;
  traderinput::DoubleClickItem(history->TreeView1, day);
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(history->XMLGrid2, "TITLE", "关于节假日安排的通知") >= 0; }));
  gridinput::DoubleClickCell(history->XMLGrid2, gridinput::FirstShownColumn(history->XMLGrid2),
                             gridinput::RowOfField(history->XMLGrid2, "TITLE", "关于节假日安排的通知"));
  ASSERT_TRUE(Until([] { return Viewer() != nullptr; }));
  v = Viewer();
  EXPECT_EQ(v->file_Title->Text(), "关于节假日安排的通知");
  ASSERT_EQ(v->XMLGrid_Attachment->ShownCount, 1);
  QTemporaryDir again;
  Attachments().saveAs = [&](QWidget*, const AnsiString&, const AnsiString& name) { return ToGbk(again.path()) + "/" + name; };
  gridinput::ClickRow(v->XMLGrid_Attachment, v->XMLGrid_Attachment->FirstDataRow);
  ASSERT_TRUE(traderinput::Click(v->BTN_DOWNLOAD));
  ASSERT_TRUE(Until([&] { return QFile::exists(again.path() + "/" + FromGbk("安排.txt")); }));
  EXPECT_EQ(ReadFile(again.path() + "/" + FromGbk("安排.txt")), "节假日安排全文");
}

// A terminal of trader type B takes no bulletin push (its pull thread binds only the network,
// session, trading-state and clock events), so its resident bulletin window would never list a
// bulletin: the exchange's menu gives the window's entry to every type but B. The trader of the
// custodian bank reads the exchange's bulletin of the day in the history, once the staff of the
// exchange has moved it there.
TEST_F(BulletinFlow, TraderTypeBReadsTheBulletinsInTheHistory) {
  ScopedMessageRecorder boxes;
  LogIn("buser", "bpass");
  boxes->Clear();  // the login's reminder of the repos due today
  EXPECT_EQ(form->GetMenuByKey("GGXX"), nullptr);
  ASSERT_NE(form->GetMenuByKey("LSGGCX"), nullptr);
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);

  const std::string staff = sim->OpenSession("muser");
  ASSERT_EQ(Publish(staff, "T10204~G~关于结算安排的通知~交易所~结算~安排~~20240103~~照常结算。~1", "结算.txt", "全文"),
            "0");
  // The terminal polls on; the bulletins pushed to every terminal stay out of its window.
  auto polls = [&] {
    size_t n = 0;
    for (const exsim::Request& r : sim->Requests()) n += r.path == "zori/common/InfoRequest.zq" && r.status == 200;
    return n;
  };
  const size_t before = polls();
  ASSERT_TRUE(Until([&] { return polls() > before + 3; }));
  EXPECT_TRUE(bulletins->Xml_bullitin->IsEmpty());

  // Another firm's terminal has it listed: its number is the pushed ID less one.
  OtherTrader tuser(*sim, "tuser");
  const std::vector<std::string> pushed =
      exsim::Split(tuser.WaitFor(2009, [](const std::string& r) { return r.find("关于结算安排的通知") != std::string::npos; }), '~');
  ASSERT_EQ(pushed.size(), 5u);
  const AnsiString number = std::to_string(std::atoi(pushed[3].c_str()) - 1);
  ASSERT_EQ(PostAs(*sim, staff, "", "4020" + number + "~T10204~"), "0");

  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("LSGGCX")));
  ASSERT_TRUE(Until([&] { return WindowManager && WindowManager->GetWindow("BulletinViewer"); }));
  auto* history = qobject_cast<TBulletinViewer*>(WindowManager->GetWindow("BulletinViewer"));
  ASSERT_NE(history, nullptr);
  QTreeWidgetItem* day = DayItem(history, sim->Clock().Today());
  ASSERT_NE(day, nullptr);
  // the day double-clicked with the mouse
  EXPECT_TRUE(history->isVisible());
  traderinput::DoubleClickItem(history->TreeView1, day);
  EXPECT_TRUE(Until([&] { return gridinput::RowOfField(history->XMLGrid2, "TITLE", "关于结算安排的通知") >= 0; }));
  EXPECT_TRUE(bulletins->Xml_bullitin->IsEmpty());
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// The title column takes the window's client width less 260, and 80 in a window of 320 or less;
// the type keeps its 80 and the time its 120, so in the default window the time stays in view.
TEST_F(BulletinFlow, TheTitleColumnFollowsTheClientWidth) {
  LogIn("zuser", "zpass");
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("GGXX")));
  auto* w = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return w->isVisible(); }));
  auto column = [w](const char* field) -> const TXMLGridColumn* {
    const TXMLGridColumns& columns = w->Xml_bullitin->Columns();
    for (int i = 1; i < columns.Count(); ++i)
      if (columns[i]->FieldName == field) return columns[i];
    return nullptr;
  };
  ASSERT_NE(column("TITLE"), nullptr);
  ASSERT_NE(column("TYPE"), nullptr);
  ASSERT_NE(column("TIME"), nullptr);
  for (const auto& [client, title] : {std::pair{320, 80}, std::pair{321, 61}, std::pair{520, 260}, std::pair{600, 340}}) {
    w->resize(client, 220);
    QApplication::processEvents();
    ASSERT_EQ(w->width(), client);
    EXPECT_EQ(column("TITLE")->Width(), title) << client;
    EXPECT_EQ(column("TYPE")->Width(), 80) << client;
    EXPECT_EQ(column("TIME")->Width(), 120) << client;
  }
  // At 520 the columns up to the time's end fit the grid's view.
  w->resize(520, 220);
  QApplication::processEvents();
  int right = 0;
  const TXMLGridColumns& columns = w->Xml_bullitin->Columns();
  for (int i = 0; i < columns.Count(); ++i)
    if (columns[i]->Visible() && columns[i]->Width() > 0) right += columns[i]->Width();
  EXPECT_LE(right, w->width()) << "the time column is out of view";
  w->hide();
}

}  // namespace
