// The bond windows over security names of the initial data that the exchange cut in the middle
// of a character (a lone lead byte at the end): the product and status after the name decide
// what is offered, and the put-back code and price read from the security's record are its own.
#include "lonelead_fixture.h"
#include "BondLists.h"
#include "frmBondholderInput.h"
#include "frmBondholderManage.h"
#include "frmDepositAccountQuery.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class BondLoneLeadRows : public LoneLeadTerminal {
 protected:
  void Cut(exsim::Scenario& s) override {
    // A put-back bond: its put-back code (field 15) and price (field 16).
    AddCutSecurities(s, "12799", "03", {{8, "100"}, {15, "182991"}, {16, "101.500"}}, "01");
    // The custody accounts: a name that ends in a lone lead byte before the next account.
    s.initParts[13] = "Z000000001~托管甲\xD6^Z000000002~托管乙\xB0^Z000000003~托管丙";
  }
};

}  // namespace

// 债券回售录入: the cut names' securities are offered by their product and status, and the
// put-back bond chosen shows its own put-back code and price.
TEST_F(BondLoneLeadRows, ThePutBackEntryReadsTheFieldsAfterACutName) {
  LogIn("zuser", "zpass");
  auto* list = OpenFromMenu<TBondholderManage>("HSSTOCKQUOTE", "HSStockManage");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(traderinput::Click(list->findChild<QAbstractButton*>(u"btnNew"_s)));
  auto* e = qobject_cast<TBondholderInput*>(WindowManager->GetWindow("HSStockInput"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Starting(e->BondEntries(), "12799"), (std::vector<AnsiString>{"127991  截断\xD6", "127993  停牌\xFE"}));
  EXPECT_EQ(Starting(AuctionBondEntries(), "12799"), (std::vector<AnsiString>{"127991  截断\xD6", "127993  停牌\xFE"}));
  ASSERT_TRUE(Choose(e->BONDID, AsShown("127991  截断\xD6")));
  EXPECT_EQ(AsShown(e->edtNBondName->Text()), AsShown("截断\xD6"));
  EXPECT_EQ(e->edtHSCode->Text(), "182991");
  EXPECT_EQ(e->PRICE->Text(), "101.500");
}

// 托管账户查询: every custody account of the initial data is offered, the one after a name
// that ends in a lone lead byte as well.
TEST_F(BondLoneLeadRows, TheDepositAccountQueryOffersEveryCustodyAccount) {
  LogIn("zuser", "zpass");
  auto* w = OpenFromMenu<TDepositAccountQuery>(TDepositAccountQuery::Key.c_str());
  ASSERT_NE(w, nullptr);
  // The list is sorted: the prompt's GBK bytes stand after the digits.
  EXPECT_EQ(w->ACCOUNTID->Items.Strings(),
            (std::vector<AnsiString>{"Z000000001", "Z000000002", "Z000000003", kQueryPrompt}));
}
