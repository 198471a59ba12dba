// The exchange program killed in the middle of a trader's day and started again with its
// journal, as scripts/run starts it: the terminal logged in polls on with its session and meets
// no box, the deal it made stands in every view of both firms, and the next deal takes the next
// number and reaches it by push.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/cms.h>
#include <openssl/pem.h>

#include <QTest>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "PagedQueryForm.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "exsim_program.h"
#include "frmBoqSellTradeForm.h"
#include "frmQuoteSpace.h"
#include "frmSelfTradeForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "ledger.h"
#include "ports.h"
#include "rfq_entry.h"
#include "two_firms_fixture.h"

namespace {

// A trader's session logged in as his terminal logs in on an exchange with its login key: the
// login text in an envelope for the exchange's login certificate, beside his certificate.
OtherTrader Enter(int port, const exsim::Trader& trader) {
  const testcerts::PrivateNetwork& net = testcerts::PrivateNetworkCerts();
  std::string digest = exsim::Md5Hex(trader.password);
  for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string text = trader.user + "," + digest + ",NO MAC!,1,12345678,1,sreserve";
  BIO* pem = BIO_new_file(net.login.certPem.c_str(), "rb");
  X509* server = PEM_read_bio_X509(pem, nullptr, nullptr, nullptr);
  BIO_free(pem);
  STACK_OF(X509)* to = sk_X509_new_null();
  sk_X509_push(to, server);
  BIO* in = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
  CMS_ContentInfo* cms = CMS_encrypt(to, in, EVP_aes_256_gcm(), CMS_BINARY);
  unsigned char* der = nullptr;
  const int n = cms ? i2d_CMS_ContentInfo(cms, &der) : 0;
  const std::string sealed = exsim::Base64Encode(std::string(reinterpret_cast<char*>(der), n > 0 ? static_cast<size_t>(n) : 0));
  OPENSSL_free(der);
  CMS_ContentInfo_free(cms);
  BIO_free(in);
  sk_X509_pop_free(to, X509_free);
  const exsim::Fields f = {{"caflag", "N"}, {"cert", exsim::Base64Encode(testcerts::DerOf(net.trader.certPem))},
                           {"msg", sealed}, {"sid", "abc"}, {"request_id", "1"}, {"_dessort", "0"},
                           {"_md5data", exsim::RequestDigest(sealed)}, {"_uid", ""}};
  httplib::Client http("127.0.0.1", port);
  auto r = http.Post("/zqbjsecurity/login.lg", exsim::BuildForm(f), "application/x-www-form-urlencoded");
  const std::string reply = r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("") : "";
  const size_t at = reply.find("SessionID=\"");
  EXPECT_NE(at, std::string::npos) << reply;
  return OtherTrader::OfSession(port, at == std::string::npos ? "" : reply.substr(at + 11, reply.find('"', at + 11) - at - 11));
}

class Restart : public TwoFirmsTest {
 protected:
  void SetUp() override {
    TwoFirmsTest::SetUp();
    // the program's market quiet but for its clock: no counterparty deals between the test's
    std::ifstream in(scenario + "/settings.txt");
    std::stringstream text;
    for (std::string line; std::getline(in, line);) text << (line.rfind("timeline_steps=", 0) == 0 ? "timeline_steps=0" : line) << "\n";
    in.close();
    std::ofstream(scenario + "/settings.txt") << text.str();
    port = ClosedPort();
    httpsPort = ClosedPort();
    const testcerts::PrivateNetwork& net = testcerts::PrivateNetworkCerts();
    const std::string base = dir.path().toStdString();
    program = std::make_unique<ExsimProgram>(
        std::vector<std::string>{"--port", std::to_string(port), "--https-port", std::to_string(httpsPort), "--cert",
                                 net.login.certPem, "--key", net.login.keyPem, "--scenario", scenario, "--date",
                                 "scenario", "--login-key", net.login.keyPem, "--journal", base + "/exsim.db"},
        base + "/exsim.log", [](const std::function<bool()>& done) { return testwait::Until(done); });
    ASSERT_TRUE(program->Start(port));
    ShellSettings.SslPort = httpsPort;
    TMainForm::RunLogin = [this](TLoginForm& f) {
      Fill(f, "zuser", "zpass", port);
      loginwindow::ClickLogin(f);
    };
    form = std::make_unique<TMainForm>();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->loginOk);
    board = qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace"));
    own = qobject_cast<TSelfTradeForm*>(form->ResidentWindow("TSelfTradeForm"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(own, nullptr);
    seller = std::make_unique<OtherTrader>(Enter(port, *sim->scenario().FindTrader("muser")));
  }
  void TearDown() override {
    seller.reset();
    if (form) {
      form->askBeforeClose = false;
      form.reset();
    }
    if (program) program->Stop(SIGTERM);
    TwoFirmsTest::TearDown();
  }
  static void Type(QWidget* edit, const char* text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // The seller quotes 019101 to sell at the price; the terminal's trader takes the quantity of
  // it from the board through the deal window, which answers "交易成功！"; the deal's number as
  // the terminal's own-deal list shows it once it is pushed.
  AnsiString Take(const char* price, const char* quantity) {
    const AnsiString quote = seller->Post("1000", std::string("019101~~~") + price + "~" + quantity +
                                                      "~~~~~12001~~~B102000001~N~~N~~~~~1~0~N~ALL~1");
    EXPECT_EQ(quote, "");
    TXMLGrid* g = board->BOQGrid;
    if (!Until([&] { return gridinput::RowOfField(g, "BOQ_SELL_PRICE", price) >= 0; })) return "no quote on the board";
    const int row = gridinput::RowOfField(g, "BOQ_SELL_PRICE", price);
    gridinput::ClickRow(g, row);
    gridinput::DoubleClickCell(g, 8, row);
    auto* w = qobject_cast<TBoqSellTradeForm*>(WindowManager->GetWindow("确定报价卖出-对手方[102]"));
    if (!w) return "no deal window";
    Type(w->FACE, quantity);
    Type(w->findChild<TCustomEdit*>(QStringLiteral("ACCOUNTID")), "A101000001");
    Type(w->FIRMID, "11001");
    TXMLGrid* deals = own->GRDealXMLGrid;
    std::set<AnsiString> before;
    for (int i = 0; i < deals->RowCount(); ++i) before.insert(GetRootAttribute(deals->RowRecord(i), "TRADENO", ""));
    const size_t shown = boxes->Boxes().size();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    if (boxes->Boxes().size() <= shown || boxes->Boxes().back().text != "交易成功！")
      return "no success: " + (boxes->Boxes().size() > shown ? boxes->Boxes().back().text : AnsiString("no box"));
    AnsiString number;
    Until([&] {
      for (int i = 0; i < deals->RowCount() && number.empty(); ++i)
        if (const AnsiString n = GetRootAttribute(deals->RowRecord(i), "TRADENO", ""); !before.count(n)) number = n;
      return !number.empty();
    });
    return number.empty() ? AnsiString("no own deal pushed") : number;
  }
  // What zuser's deal with muser dealt: 019101 at the price, settled at the security's place T+0.
  ledger::Dealt Dealt(double price, long long volume) {
    ledger::Dealt x = ledger::Of(*sim, "019101");
    x.buyer = "101", x.buyTrader = "T10101", x.buyAccount = "A101000001", x.buyUnit = "11001";
    x.seller = "102", x.sellTrader = "T10204", x.sellAccount = "B102000001", x.sellUnit = "12001";
    x.price = price;
    x.volume = volume;
    x.place = "1";
    x.speed = "0";
    x.settleDate = ledger::BusinessDaysAfter(sim->Clock().Today(), 0);
    x.marketKind = "5";
    x.ownKind = "1";
    return x;
  }

  int port = 0, httpsPort = 0;
  std::unique_ptr<ExsimProgram> program;
  std::unique_ptr<OtherTrader> seller;
  TfrmQuoteSpace* board = nullptr;
  TSelfTradeForm* own = nullptr;
};

TEST_F(Restart, AKilledExchangeStartedAgainWithItsJournalGoesOnWithTheTerminalsDay) {
  const AnsiString first = Take("101.987", "3000");
  ASSERT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
  std::vector<AnsiString> shown;  // the boxes of a deal, answered as they come
  for (const auto& box : boxes->Boxes()) shown.push_back(box.text);
  // and an RFQ to the seller's firm, sent through the RFQ window, which the firm receives
  const RfqEntry entry = OpenRfqEntry(*form, [this](auto done) { return Until(done); }, "019101");
  ASSERT_NE(entry.rfq, nullptr);
  ASSERT_TRUE(traderinput::ChooseInBox(entry.rfq->LabelOption1, "南山银行"));
  ASSERT_TRUE(traderinput::Click(entry.rfq->btn_commit));
  const auto received = [](const std::string& r) {
    const auto f = exsim::Split(r, '~');
    return f.size() > 12 && f[0] == "R" && f[1] == "A" && f[4] == "019101";
  };
  const std::string rfq = seller->WaitFor(2007, received);
  ASSERT_FALSE(rfq.empty());
  const std::string number = exsim::Split(rfq, '~')[12];
  std::vector<AnsiString> before;  // the boxes before the kill
  for (const auto& box : boxes->Boxes()) before.push_back(box.text);
  program->Stop(SIGKILL);
  ASSERT_TRUE(program->Start(port));
  EXPECT_NE(program->Output().find("played again"), std::string::npos) << program->Output();

  // both firms read the deal from the exchange started again: sessions logged in now get it
  // with the day's standing state, the queries from its book
  OtherTrader buyer = Enter(port, *sim->scenario().FindTrader("xuser"));
  OtherTrader sellerNow = Enter(port, *sim->scenario().FindTrader("quser"));
  const ledger::Dealt x = Dealt(101.987, 3000);
  EXPECT_EQ(ledger::Check(ledger::Read(port, sim->Clock().Today(), x, first, buyer, sellerNow), x),
            std::vector<std::string>{});
  // and the terminal's 成交明细查询, opened from its menu and run on the exchange started again
  auto* details = OpenFromMenu<TPagedQueryForm>("CJCX");
  ASSERT_NE(details, nullptr);
  QTest::mouseClick(details->QueryButton, Qt::LeftButton);
  // on the page the window shows it, after the day's earlier deals of the firm
  const auto listed = [&] { return gridinput::RowOfField(details->Grid, "NO_DEAL", first) >= 0; };
  ASSERT_TRUE(Until([&] { return listed() || details->CurrentPage < details->PageCount; }));
  while (!listed() && details->CurrentPage < details->PageCount) {
    const int page = details->CurrentPage;
    QTest::mouseClick(details->Paging->BtnNextPage, Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return details->CurrentPage == page + 1; }));
  }
  ASSERT_TRUE(Until(listed));
  const AnsiString detail = details->Grid->RowRecord(gridinput::RowOfField(details->Grid, "NO_DEAL", first));
  const auto figure = [&](const char* field) { return std::atof(GetRootAttribute(detail, field, "").c_str()); };
  EXPECT_NEAR(figure("DEAL_PRICE"), x.price, 0.00005);
  EXPECT_NEAR(figure("INTEREST"), ledger::InterestOf(x), 0.00006);
  EXPECT_NEAR(figure("DEAL_SUM"), ledger::TenThousandsOf(x), 0.00006);
  // the RFQ waits for the receiving firm as it was sent, 1000 of 019101, and its answer from the
  // seller's session of before reaches the terminal's sent-RFQ window
  const std::vector<std::string> waiting = exsim::Split(sellerNow.WaitFor(2007, [&](const std::string& r) {
    return received(r) && exsim::Split(r, '~')[12] == number;
  }), '~');
  ASSERT_GT(waiting.size(), 12u);
  EXPECT_NE(std::find(waiting.begin(), waiting.end(), "1000"), waiting.end()) << exsim::Join(waiting, '~');
  EXPECT_EQ(seller->Post("1009", "019101~" + number + "~B102000001~12001~100.25~S~1000"), "");
  EXPECT_TRUE(Until([&] { return gridinput::RowOfField(entry.sent->RfqGrid, "PRICE", "100.25") >= 0; }));
  // the sessions of before go on: the seller's quotes again, the terminal deals again through
  // its window, and the deal's push reaches it with the next number
  const AnsiString next = Take("101.5", "1000");
  ASSERT_EQ(next.find_first_not_of("0123456789"), std::string::npos) << next;
  EXPECT_EQ(std::stoll(next), std::stoll(first) + 1);
  const ledger::Dealt y = Dealt(101.5, 1000);
  EXPECT_EQ(ledger::Check(ledger::Read(port, sim->Clock().Today(), y, next, buyer, sellerNow), y),
            std::vector<std::string>{});
  // and no box came of the restart but the second deal's own: the terminal's session was never lost
  std::vector<AnsiString> all;
  for (const auto& box : boxes->Boxes()) all.push_back(box.text);
  before.insert(before.end(), shown.begin(), shown.end());
  EXPECT_EQ(all, before);
  EXPECT_TRUE(form->loginOk);
}

}  // namespace
