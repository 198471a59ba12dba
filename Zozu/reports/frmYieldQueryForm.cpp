/*
 * Lets the user pick a security and type a price, sends both to the server and shows the yield it
 * answers. The constructor lays out the window, wires the buttons and fills the security list from
 * InitData, so the bond list has to be loaded before the window is made. A query checks the
 * selection, then the price, and only then sends.
 */
#include "frmYieldQueryForm.h"

#include "FloatFormat.h"
#include "KitCommon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "Validators.h"

TYieldQueryForm::TYieldQueryForm(QWidget* owner) : TbaseForm(owner) {
  SetCaption("收益率查询");
  // The inherited buttons stay out of sight; btClose takes their place and calls the close handler
  // directly.
  btn_commit->hide();
  btn_close->hide();
  auto* group = new TbsSkinGroupBox(ImagePanel1, "GroupBox1");
  BONDID = new TbsSkinComboBox(group, "BONDID");
  PRICE = new TbsSkinEdit(group, "PRICE");
  // Ten characters leave room for five digits, the point and four decimals, as in 12345.6789.
  PRICE->SetMaxLength(10);
  YIELD = new TbsSkinEdit(ImagePanel1, "YIELD");
  YIELD->setEnabled(false);
  auto label = [](QWidget* parent, const char* caption) {
    auto* l = new TLabel(parent, "");
    l->SetCaption(caption);
    return l;
  };
  auto* grid = new QGridLayout(group);
  grid->addWidget(label(group, "证券代码："), 0, 0);
  grid->addWidget(BONDID, 0, 1);
  grid->addWidget(label(group, "价格："), 0, 2);
  grid->addWidget(PRICE, 0, 3);
  // The code and the price share the row alike.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* yield = new QHBoxLayout;
  yield->addWidget(label(ImagePanel1, "收益率："));
  yield->addWidget(YIELD, 1);
  btQuery = new TbsSkinButton(ImagePanel1, "btQuery");
  btQuery->SetCaption("查询(&Q)");
  btReset = new TbsSkinButton(ImagePanel1, "btReset");
  btReset->SetCaption("重置(&R)");
  btClose = new TbsSkinButton(ImagePanel1, "btClose");
  btClose->SetCaption("关闭(&C)");
  auto* left = new QVBoxLayout;
  left->addWidget(group);
  left->addLayout(yield);
  auto* right = new QVBoxLayout;
  for (TbsSkinButton* b : {btQuery, btReset, btClose}) right->addWidget(b);
  auto* row = new QHBoxLayout(ImagePanel1);
  row->addLayout(left, 1);
  row->addLayout(right);
  resize(490, 126);
  btQuery->OnClick = [this](QObject*) { btQueryClick(); };
  btReset->OnClick = [this](QObject*) { btResetClick(); };
  btClose->OnClick = [this](QObject* Sender) { btn_closeClick(Sender); };

  // The securities of the products 01, 03, 05, 06 and 09 whose flag (field 5) is "N", in list order.
  mox::ForEachRecord(InitData.BondList(), TInitData::kBondListWidth, [&](mox::StockString& fields) {
    // Trimmed before the comparison, so a padded field still matches.
    const AnsiString product = Trim(fields.Item(3));
    if (Trim(fields.Item(5)) == "N" &&
        (product == "01" || product == "03" || product == "05" || product == "06" || product == "09"))
      BONDID->Items.Add(Trim(fields.Item(1)));
  });
  // Nothing is selected after filling, so ItemIndex() stays below 0 and the query check asks for a
  // code until one is chosen.
  BONDID->SetItemIndex(-1);
}

void TYieldQueryForm::btQueryClick() {
  try {
    CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
    const AnsiString price = Trim(PRICE->Text());
    // Comes before CheckFloat so that a blank price gets its own message and returns without a
    // request.
    if (price.empty()) {
      ShowInfoOwned(this, "请输入价格！");
      return;
    }
    CheckFloat(price, price + "不是正确的数值！");
    const long double value = NumberOfText(price);  // also one out of range in the system's words
    const size_t dot = price.find('.');
    // Four decimals, as the board and the deals write a price, so that a price read there is
    // asked as it stands.
    if (dot != AnsiString::npos) {
      // The subtraction counts the characters after the point: 12.3456 gives 7 - 2 - 1 = 4 and
      // passes, 12.34567 gives 5 and is refused.
      if (!(value > 0) || price.size() - dot - 1 > 4) throw AppException("价格必须大于零,并且小数点后最多为4位");
    } else if (!(value > 0)) {
      throw AppException("价格必须大于零!");
    }
    // The typed text is sent, not the parsed number, so 98.50 keeps its last zero.
    http->SetParameter("cmd", "3068" + BONDID->Text() + "0" + price);
    http->SendQuiet(servlet::kQuery, "");
    YIELD->SetText(Trim(http->GetResult()));
  } catch (const std::exception& e) {
    // A refused price and any std::exception from the request end here as a message and do not
    // leave the click handler.
    ShowExceptionOwned(this, e);
  }
}

// Brings back the state the constructor leaves, without a request.
void TYieldQueryForm::btResetClick() {
  BONDID->SetItemIndex(-1);
  PRICE->SetText("");
  YIELD->SetText("");
}
