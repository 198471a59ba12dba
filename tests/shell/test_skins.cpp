// The skins as a trader sees them, from the windows' own pictures: the box of an unchecked check
// or radio box shows in every skin, and the grid's titles and cells can be read in every skin
// (the quote board's, whose faces are light ones of its own, with text of the skin's colours).
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <map>

#include "Controls.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "frmTradeDeclearForm.h"
#include "frmTradeManage_HGForm.h"
#include "frmQuoteSpace.h"
#include "terminal_fixture.h"
#include "trader_input.h"
#include "window_doors.h"

namespace {

double Lightness(QRgb c) { return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0; }

// Whether something stands out of the face of the area: the share of its pixels that differ in
// lightness from its most frequent colour by more than by.
double Standing(const QImage& image, const QRect& area, double by) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb face = 0;
  int most = 0;
  for (const auto& [c, n] : counts)
    if (n > most) most = n, face = c;
  int standing = 0;
  for (const auto& [c, n] : counts)
    if (std::abs(Lightness(c) - Lightness(face)) > by) standing += n;
  return static_cast<double>(standing) / std::max(1, area.width() * area.height());
}

class Skins : public TerminalTest {};

// A firm quote of a security with a buy side alone, as the exchange pushes it.
AnsiString SkinQuote(const AnsiString& code, int order) {
  const AnsiString no = std::to_string(order);
  return "B~A~" + code + "~24国债~101~2000~2.2~100.5~09:30:00~~~~~~100.5~" + no + "B~~" + no +
         "~1.2~100~T10101~01~A~N~1~~2~~1";
}

TEST_F(Skins, UncheckedBoxesAndGridTextShowInEverySkin) {
  LogIn("zuser", "zpass");
  // The agreement repo declaration entry, from its list's 新增 button.
  auto* list = OpenFromMenu<TTradeManage_HGForm>("CJSBGL", TTradeManage_HGForm::Key.c_str());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(traderinput::Click(list->Button("TeThemeButton1")));
  auto* entry = ShownWindow<TTradeDeclearForm>(TTradeDeclearForm::Key);
  ASSERT_NE(entry, nullptr);
  TbsSkinCheckRadioBox* unchecked = entry->rbRight->Checked() ? entry->rbLeft : entry->rbRight;
  ASSERT_FALSE(unchecked->Checked());
  // The quote board, whose titles and cells have light faces of its own and the skin's text.
  TfrmQuoteSpace* board = OpenBoardFromMenu(*form);
  ASSERT_NE(board, nullptr);
  sim->Push(2006, SkinQuote("019001", 910001) + "^" + SkinQuote("019002", 910002) + "^" + SkinQuote("019003", 910003));
  TXMLGrid* grid = board->BOQGrid;
  ASSERT_TRUE(Until([&] { return grid->ShownCount == 3; }));
  grid->resize(600, 120);
  for (int skin = 0; skin < form->bsSkinSelect->count(); ++skin) {
    SCOPED_TRACE(form->bsSkinSelect->itemText(skin).toStdString());
    // Chosen in the tool bar's list.
    ASSERT_TRUE(traderinput::ChooseRowInBox(form->bsSkinSelect, skin));
    ASSERT_EQ(bsSkinData1->SkinName(), TbsSkinData::SkinNames()[skin]);
    QCoreApplication::processEvents();
    // The box: its border stands out of the face it is drawn on.
    QStyleOptionButton option;
    option.initFrom(unchecked);
    const QRect box = unchecked->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, unchecked);
    const QImage boxPicture = unchecked->grab().toImage();
    // A border a little darker or lighter than the face shows (text needs more, below).
    EXPECT_GT(Standing(boxPicture, box, 0.12), 0.15) << "the box does not show";
    // The grid: its title row and a data row (the last: the first is selected, in colours of its
    // own), each with text that stands out of its face.
    const QImage gridPicture = grid->grab().toImage();
    const int rowHeight = grid->DefaultRowHeight();
    EXPECT_GT(Standing(gridPicture, QRect(30, 1, 200, rowHeight - 2), 0.33), 0.04) << "the titles cannot be read";
    EXPECT_GT(Standing(gridPicture, QRect(30, 3 * rowHeight + 1, 200, rowHeight - 2), 0.33), 0.04)
        << "the cells cannot be read";
  }
}

}  // namespace
