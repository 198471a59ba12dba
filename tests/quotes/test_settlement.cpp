// The settlement terms block: the place list as the windows offer it, the security step in both
// styles, the place and speed steps, the request speed, the checks and the reference amounts.
#include <gtest/gtest.h>

#include <QWidget>

#include "BaseData.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "SettlementBlock.h"
#include "scenario.h"

namespace {

// code~name~product~type~status~6~7~8~depository code~depository name~place~price type~13..16~settlement type
AnsiString Security(const AnsiString& code, const AnsiString& product, const AnsiString& status,
                    const AnsiString& place, const AnsiString& priceType, const AnsiString& settle) {
  // The five tildes after the price type leave fields 13 to 16 empty, so that the settlement type
  // lands in field 17. The name and depository texts are built from the code: 100002 gives
  // N100002, D100002 and DN100002, so an expected text shows both which record and which field was
  // read.
  return code + "~N" + code + "~" + product + "~N~" + status + "~2029-01-02~3.25~100~D" + code + "~DN" + code + "~" +
         place + "~" + priceType + "~~~~~" + settle + "~3.1~3.2~~100~~";
}

// Each test gets a fresh window with a unit edit and label, and builds its block on them through
// Make. The security list and settlement dates live in the shared InitData, which SetUp fills
// again so that a test may overwrite them.
class Settlement : public ::testing::Test {
 protected:
  // The code tables are loaded once for the suite; the captions the tests expect are looked up in
  // them.
  static void SetUpTestSuite() {
    BaseData().Load(exsim::LoadScenario(EXSIM_DEFAULT_SCENARIO).codeTables);
  }
  void SetUp() override {
    ResetClientSettings();
    // Each record serves a branch: 100001 and 100002 the places 1 and 2, 100003 place 3 with
    // product 22, 100004 the unknown place 9 with product 15. 100005 is unquotable by its product
    // and 100006 by its status "E".
    InitData.BondList() = Security("100001", "01", "N", "1", "1", "N") + "^" + Security("100002", "01", "S", "2", "2", "Y") +
                          "^" + Security("100003", "22", "N", "3", "1", "") + "^" +
                          Security("100004", "15", "N", "9", "1", "") + "^" + Security("100005", "05", "N", "1", "1", "") +
                          "^" + Security("100006", "01", "E", "1", "1", "");
    // Two records separated by "^"; the speed test expects dates from the first, so the 2025 dates
    // must not show up.
    InitData.InitPart14() = "2024-01-02~2024-01-03^2025-01-01~2025-01-02";
    window = std::make_unique<QWidget>();
    firmId = new TbsSkinEdit(window.get(), "FIRMID");
    firmLabel = new TLabel(window.get());
  }
  void TearDown() override { ResetClientSettings(); }
  // Only the entry style gets a speed name and a filled mode list. The deal style keeps the
  // default options, and its first test checks the resulting object name.
  TSettlementBlock* Make(TSettlementBlock::TStyle style) {
    TSettlementBlock::TOptions o;
    o.style = style;
    if (style == TSettlementBlock::Entry) o.speedName = "ABSSPEED";
    auto* b = new TSettlementBlock(window.get(), firmId, firmLabel, o);
    b->FillPlaces();
    if (style == TSettlementBlock::Entry) b->FillModes();
    return b;
  }
  static AnsiString Caption(const AnsiString& code) { return BaseData().GetCaption("ABS_PLACE", code, ""); }
  std::unique_ptr<QWidget> window;
  TbsSkinEdit* firmId;
  TLabel* firmLabel;
};

TEST_F(Settlement, PlaceListOffersAllButTheFirstEntryAndShowsTheDefault) {
  TSettlementBlock* b = Make(TSettlementBlock::Deal);
  ASSERT_EQ(b->ABSTGPLACE->Items.Count(), 3);
  EXPECT_EQ(b->ABSTGPLACE->Items.IndexOf(Caption("0")), -1);
  EXPECT_EQ(b->ABSTGPLACE->Text(), Caption("1"));
  EXPECT_EQ(b->PlaceCode, "1");
  EXPECT_EQ(b->ABSSPEED->objectName(), QStringLiteral("BOQ_ABSSPEED"));
}

TEST_F(Settlement, DealStyleSecurityStepFollowsTheSecurity) {
  TSettlementBlock* b = Make(TSettlementBlock::Deal);
  // A child widget reports isVisible() only when its window is shown, so without this the
  // visibility checks below would fail.
  window->show();
  b->ApplySecurity("100002");  // place 2, price type 2, settlement type "Y"
  EXPECT_EQ(b->ABSBONDID->Text(), "D100002");
  EXPECT_EQ(b->ABSBONDNAME->Text(), "DN100002");
  // The caption is looked up under "Y1", not under the bare "Y" that the record holds.
  EXPECT_EQ(b->settleModeEdit->Text(), BaseData().GetCaption("TRADE_SETTLEMENT_TYPE", "Y1", ""));
  EXPECT_EQ(b->ABSPRICE->Text(), BaseData().GetCaption("ABS_PRICE_TYPE", "2", ""));
  EXPECT_EQ(b->PlaceCode, "2");
  EXPECT_FALSE(b->ABSTGPLACE->isEnabled());
  EXPECT_EQ(firmId->Text(), "20002");
  EXPECT_FALSE(firmId->isVisible());
  EXPECT_TRUE(b->ABSSETTLEDATE->isVisible());

  // A later security of place 1 shows the trading unit again, still holding "20002".
  b->ApplySecurity("100001");
  EXPECT_EQ(b->PlaceCode, "1");
  EXPECT_TRUE(firmId->isVisible());
  EXPECT_EQ(firmId->Text(), "20002");
  EXPECT_FALSE(b->ABSBONDID->isVisible());

  // Place 3 only locks; a unit product hides the price type; an unknown place changes nothing.
  b->ABSTGPLACE->setEnabled(true);
  b->ApplySecurity("100003");
  EXPECT_FALSE(b->ABSTGPLACE->isEnabled());
  EXPECT_EQ(b->PlaceCode, "1");
  // Place 3 has just locked the list. It is unlocked again so that the next check shows that place
  // 9 leaves it alone.
  b->ABSTGPLACE->setEnabled(true);
  b->ApplySecurity("100004");
  EXPECT_TRUE(b->ABSTGPLACE->isEnabled());
  EXPECT_FALSE(b->ABSPRICE->isVisible());
  EXPECT_FALSE(b->priceLabel->isVisible());

  // A code not in the list reads as empty texts.
  b->ApplySecurity("999999");
  EXPECT_EQ(b->ABSBONDID->Text(), "");
  EXPECT_EQ(b->settleModeEdit->Text(), "");
  // The previous security had hidden the price type, so this also checks that the step shows it
  // again.
  EXPECT_TRUE(b->ABSPRICE->isVisible());
}

TEST_F(Settlement, SpeedSetsTheDateOfTheFirstRecordOfPartFourteen) {
  TSettlementBlock* b = Make(TSettlementBlock::Deal);
  int after = 0;
  b->OnSpeedChanged = [&] { ++after; };
  b->SelectSpeed("1");
  EXPECT_EQ(b->ABSSETTLEDATE->Date(), QDate(2024, 1, 3));
  b->SelectSpeed("0");
  EXPECT_EQ(b->ABSSETTLEDATE->Date(), QDate(2024, 1, 2));
  // Speed "1" reads the second field, empty here. The date must stay at 2024-01-02 and not fall
  // back to the first field's 2024-02-02.
  InitData.InitPart14() = "2024-02-02~";
  b->SelectSpeed("1");  // an empty field leaves the date
  EXPECT_EQ(b->ABSSETTLEDATE->Date(), QDate(2024, 1, 2));
  // The hook ran for all three selections, including the one that left the date unchanged.
  EXPECT_EQ(after, 3);
}

TEST_F(Settlement, EntryStyleModeSpeedAndPlaceThree) {
  TSettlementBlock* b = Make(TSettlementBlock::Entry);
  ASSERT_EQ(b->settleModeList->Items[0], "RTGS");
  EXPECT_EQ(b->ModeCode(), "");  // no mode chosen after filling

  b->ApplySecurity("100002");  // type "Y": RTGS locked; place 2 selects speed 0
  EXPECT_EQ(b->settleModeList->Text(), "RTGS");
  EXPECT_FALSE(b->settleModeList->isEnabled());
  EXPECT_EQ(b->ModeCode(), BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", "RTGS", ""));
  EXPECT_EQ(b->ABSSPEED->Text(), "0");
  EXPECT_TRUE(b->ABSSPEED->isEnabled());
  EXPECT_EQ(b->RequestSpeed(), "0");
  b->SelectSpeed("1");
  EXPECT_EQ(b->RequestSpeed(), "1");

  b->ApplySecurity("100001");  // place 1: no speed, locked; mode entry 1 free
  EXPECT_EQ(b->ABSSPEED->ItemIndex(), -1);
  EXPECT_FALSE(b->ABSSPEED->isEnabled());
  EXPECT_EQ(b->RequestSpeed(), "");
  EXPECT_EQ(b->settleModeList->ItemIndex(), 1);
  EXPECT_TRUE(b->settleModeList->isEnabled());

  b->ApplySecurity("100003");  // product 22 locks the mode; place 3 selects the first place, free
  EXPECT_FALSE(b->settleModeList->isEnabled());
  // Unlike the deal style, which keeps the earlier place for such a security, the entry style
  // moves the selection to the first entry.
  EXPECT_EQ(b->ABSTGPLACE->ItemIndex(), 0);
  EXPECT_TRUE(b->ABSTGPLACE->isEnabled());
  // With ModifyMode set, the same security now locks the place list.
  b->ModifyMode = true;
  b->ApplySecurity("100003");
  EXPECT_FALSE(b->ABSTGPLACE->isEnabled());
}

TEST_F(Settlement, PlaceHookRunsBeforeTheDepositoryUnit) {
  TSettlementBlock* b = Make(TSettlementBlock::Entry);
  // The dash tells a hook that never ran from one that saw an empty unit.
  AnsiString seen = "-";
  b->OnPlaceSwitched = [&] { seen = firmId->Text(); };
  firmId->SetText("12345");
  ASSERT_TRUE(b->SelectPlaceCode("2"));
  EXPECT_EQ(seen, "12345");
  EXPECT_EQ(firmId->Text(), "20002");
  // A caption not among the shown places clears the selection without a place step.
  EXPECT_FALSE(b->SelectPlaceCode("0"));
  EXPECT_FALSE(b->PlaceChosen());
  // PlaceCode keeps its last value after the selection is cleared, so it alone does not tell
  // whether a place is chosen; PlaceChosen does.
  EXPECT_EQ(b->PlaceCode, "2");
}

TEST_F(Settlement, QuotableSecuritiesFilterStatusAndProduct) {
  std::vector<AnsiString> codes;
  for (const QuotableSecurity& s : QuotableSecurities()) codes.push_back(s.code);
  EXPECT_EQ(codes, (std::vector<AnsiString>{"100001", "100002", "100003", "100004"}));
  EXPECT_EQ(QuotableSecurities()[0].name, "N100001");
  EXPECT_TRUE(IsQuotableSecurity("S", "24"));
  for (const char* p : {"05", "10", "11", "12", "23"}) EXPECT_FALSE(IsQuotableSecurity("N", p)) << p;
  // Product 01 passes with status "N", so the status alone rejects this one.
  EXPECT_FALSE(IsQuotableSecurity("E", "01"));
}

TEST_F(Settlement, AccountAndUnitChecks) {
  struct Case {
    const char* account;
    const char* place;
    const char* message;  // "" passes
  };
  // The place picks the rule: 2 wants eleven characters, while 1 and 3 want ten. The same
  // "12345678901" therefore passes at 2 and fails at 3.
  const Case cases[] = {
      {"", "1", "请输入证券账户！"},
      {"A123456789", "1", ""},
      {"a123456789", "1", "证券账户第一位必须是大写字母！"},
      {"AB23456789", "1", "证券账户后9位必须是数字！"},
      {"A+12345678", "1", "证券账户后9位必须是数字！"},
      {"A12345678", "1", "证券账户长度必须为10位！"},
      {"12345678901", "2", ""},
      {"12345678901", "3", "证券账户长度必须为10位！"},
      {"1234567890X", "2", ""},  // only the first nine characters are digits by rule
      {"12345678X01", "2", "证券账户必须全是数字！"},
      {"+1234567890", "2", "证券账户必须全是数字！"},
      {"1234567890", "2", "证券账户长度必须为11位！"},
  };
  for (const Case& c : cases) {
    // The text stays empty unless the check throws, which is how a row with an empty message
    // asserts a pass.
    AnsiString got;
    try {
      CheckPlaceAccount(c.account, c.place);
    } catch (const AppException& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message) << c.account << " at " << c.place;
  }
  // "+1234" has five characters, so it gets past the length check and must be stopped by the digit
  // check.
  const std::pair<const char*, const char*> units[] = {{"", "请输入交易单元号！"},
                                                       {"1234", "交易单元号长度必须为5位！"},
                                                       {"+1234", "交易单元号必须是数字！"},
                                                       {"12345", ""}};
  for (const auto& [unit, message] : units) {
    AnsiString got;
    try {
      CheckDealUnit(unit);
    } catch (const AppException& e) {
      got = e.what();
    }
    EXPECT_EQ(got, message) << unit;
  }
  EXPECT_THROW(CheckLetterAccount("", "证券账户长度必须为10位！"), AppException);
}

TEST_F(Settlement, ReferenceFullPriceAndAmount) {
  EXPECT_EQ(ReferenceFullPrice("100.50", "", "净价"), "100.50");  // unchanged text
  EXPECT_EQ(ReferenceFullPrice("100.5", "1.2", "净价"), "101.7");
  // For "全价" the interest 1.2 is not added, but the price is still rewritten without its trailing
  // zero.
  EXPECT_EQ(ReferenceFullPrice("100.50", "1.2", "全价"), "100.5");
  // 101.7 * 5000 / 1000 = 508.5. Product 24 divides by 10000 instead, giving 50.85, and an empty
  // product counts like 01.
  EXPECT_EQ(ReferenceAmount("101.7", 5000, "01"), "508.5");
  EXPECT_EQ(ReferenceAmount("101.7", 5000, "24"), "50.85");
  EXPECT_EQ(ReferenceAmount("101.7", 5000, ""), "508.5");
}

}  // namespace
