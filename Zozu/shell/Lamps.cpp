/*
 * Draws and animates the status lamps and holds the table that describes them. A lamp's owner sets
 * Flag and calls BlinkStep at a steady pace; the step alone turns the flag into a picture and a
 * tooltip, so a changed flag shows only at the next step. Mouse presses go out as signals and
 * leave Flag as it is. The id FENGE marks a separator, which keeps its width but gets neither
 * picture nor hint.
 */
#include "Lamps.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <array>

#include "gbk.h"

namespace {
// The three pictures are drawn on the first call and shared by all lamps. That call needs a
// running QApplication, because pixmaps cannot be made before it. n must be 0, 1 or 2; it is not
// checked.
const QPixmap& LampPicture(int n) {
  static const std::array<QPixmap, 3> pictures = [] {
    const QColor colours[3] = {QColor(0x80, 0x80, 0x80), QColor(0xff, 0x30, 0x30), QColor(0xff, 0xd0, 0x20)};
    std::array<QPixmap, 3> p;
    for (int i = 0; i < 3; ++i) {
      p[i] = QPixmap(14, 14);
      // A new pixmap has undefined contents, so the corners around the disc must be cleared first.
      p[i].fill(Qt::transparent);
      QPainter g(&p[i]);
      g.setRenderHint(QPainter::Antialiasing);
      g.setBrush(colours[i]);
      g.setPen(Qt::NoPen);
      // Twelve pixels from offset 1 leave a clear one-pixel rim in the 14-pixel picture for the
      // smoothed edge.
      g.drawEllipse(1, 1, 12, 12);
    }
    return p;
  }();
  return pictures[static_cast<size_t>(n)];
}
}  // namespace

TStatusLamp::TStatusLamp(const AnsiString& id, const AnsiString& blinkHint, const AnsiString& restHint,
                         const AnsiString& window, int width, QWidget* parent)
    : QLabel(parent), Id(id), BlinkHint(blinkHint), RestHint(restHint), Window(window) {
  setObjectName(FromGbk(id));
  setFixedWidth(width);
  if (id != "FENGE") {
    ShowPicture(0);
    setToolTip(FromGbk(restHint));
  }
}

void TStatusLamp::ShowPicture(int n) {
  Picture = n;
  setPixmap(LampPicture(n));
}

void TStatusLamp::BlinkStep() {
  if (Id == "FENGE") return;
  if (Flag) {
    // Phase is 0 or 1 between steps. From 0 it goes to 1 and shows picture 1; the next step makes
    // it 2, shows picture 2 and sets it back to 0. A flagged lamp thus alternates 1, 2, 1, 2 and
    // never shows the resting picture.
    ++Phase;
    ShowPicture(Phase);
    if (Phase == 2) Phase = 0;
    setToolTip(FromGbk(BlinkHint));
  } else {
    // Starting over at 0 makes the next blinking begin with picture 1.
    Phase = 0;
    ShowPicture(0);
    setToolTip(FromGbk(RestHint));
  }
  update();
}

void TStatusLamp::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit Clicked();
  QLabel::mousePressEvent(e);
}

void TStatusLamp::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit DoubleClicked();
  // Qt's default double-click handler calls mousePressEvent, so a left double click emits Clicked
  // for the first press, then DoubleClicked, then Clicked again. Slots on Clicked must bear being
  // run twice.
  QLabel::mouseDoubleClickEvent(e);
}

// Built once and never changed, so references to it stay good. The rows' order is the order on the
// status bar.
const std::vector<TLampDefinition>& LampDefinitions() {
  static const std::vector<TLampDefinition> lamps = {
      {"ifqpic", "收到待定报价消息,点击可打开交易窗口", "待定报价提示灯", "TIfqTradeForm", 16},
      {"rfqpic", "收到询价响应消息,点击可打开询价窗口", "询价提示灯,点击可打开询价窗口", "TRfqInfoForm", 16},
      {"rfqrsppic", "收到询价消息,点击可打开被询价窗口", "被询价提示灯,点击可打开被询价窗口", "TRfqResponseAreaForm", 16},
      {"OTOpic", "收到债市互联成交申报响应消息,点击可打开债市互联成交申报确认窗口", "债市互联成交申报提示灯,点击可打开债市互联成交申报确认窗口", "TTradeConfirmManage_OTOForm", 16},
      {"hgpic", "收到协议回购成交申报响应消息,点击可打开协议回购成交申报窗口", "协议回购成交申报提示灯,点击可打开协议回购成交申报确认窗口", "TTradeConfirmManage_HGForm", 16},
      {"hgContinuePic", "收到协议回购到期续做申报响应消息,点击可打开协议回购到期续做窗口", "协议回购到期续做申报提示灯,点击可打开协议回购到期续做确认窗口", "TMaturityConfirmManage", 16},
      {"hgRelePic", "收到协议回购解除质押申报响应消息,点击可打开协议回购解除质押窗口", "协议回购解除质押申报提示灯,点击可打开协议回购解除质押确认窗口", "TRelievePledgeConfirmManage", 16},
      {"hgExchangePic", "收到协议回购换券申报响应消息,点击可打开协议回购换券窗口", "协议回购换券申报提示灯,点击可打开协议回购换券确认窗口", "TExchangeQuoteConfirmManage", 16},
      {"hgTermPic", "收到协议回购提前终止申报响应消息,点击可协议回购提前终止窗口", "协议回购提前终止申报提示灯,点击可打开协议回购提前终止确认窗口", "TTerminationConfirmManage", 16},
      {"rspic", "收到REITs协议回购成交申报响应消息,点击可打开REITs协议回购成交申报窗口", "REITs协议回购成交申报提示灯,点击可打开REITs协议回购成交申报确认窗口", "TTradeConfirmManage_REITsForm", 16},
      {"pairPic", "收到合并申报消息,点击可打开合并申报确认窗口", "点击可打开合并申报确认窗口", "TPairConfirmManage", 16},
      {"FENGE", "", "", "", 15},
      {"sfsxpic", "收到三方回购授信确认响应消息,点击可打开三方回购授信确认窗口", "三方回购授信确认响应消息,点击可打开三方回购授信确认窗口", "TSFAccreditManage", 16},
      {"sfpic", "收到三方回购协商成交响应消息,点击可打开三方回购协商成交确认窗口", "三方回购协商成交响应消息,点击可打开三方回购协商成交确认窗口", "TTradeConfirmManage_SFForm", 16},
      {"sfTermPic", "收到三方回购提前终止申报响应消息,点击可三方回购提前终止窗口", "三方回购提前终止申报提示灯,点击可打开三方回购提前终止确认窗口", "TSFTerminationConfirmManage", 16},
      {"sfExchangePic", "收到三方回购换券申报响应消息,点击可打开三方回购换券窗口", "三方回购换券申报提示灯,点击可打开三方回购换券确认窗口", "TSFExchangeQuoteConfirmManage", 16},
      {"sfContinuePic", "收到三方回购到期续做申报响应消息,点击可打开三方回购到期续做窗口", "三方到期续做申报提示灯,点击可打开三方回购到期续做确认窗口", "TSFMaturityConfirmManage", 16},
      {"sfRelePic", "收到三方回购解除质押申报响应消息,点击可打开三方回购解除质押窗口", "三方回购解除质押申报提示灯,点击可打开三方回购解除质押确认窗口", "TSFRelievePledgeConfirmManage", 16},
      {"cdsTradePic", "收到CDS协商成交申报消息,点击可打开CDS协商成交确认窗口", "点击可打开CDS协商成交确认窗口", "TCDSTradeConfirmManageForm", 16},
      {"cdsTerminalPic", "收到CDS提前终止申报消息,点击可打开CDS提前终止确认窗口", "点击可打开CDS提前终止确认窗口", "TCDSTerminalConfirmManage", 16},
      {"cdsEventPic", "收到CDS信用事件申报消息,点击可打开CDS信用事件确认窗口", "点击可打开CDS信用事件确认窗口", "TCDSEventConfirmManage", 16},
      {"cdsSettlePic", "收到CDS合约了结申报消息,点击可打开CDS合约了结确认窗口", "点击可打开CDS合约了结确认窗口", "TCDSSettleConfirmManage", 16},
      {"cdxTradePic", "收到CDX协商成交申报消息,点击可打开CDX协商成交确认窗口", "点击可打开CDX协商成交确认窗口", "TCDXTradeConfirmManageForm", 17},
      {"cdxTerminalPic", "收到CDX提前终止申报消息,点击可打开CDX提前终止确认窗口", "点击可打开CDX提前终止确认窗口", "TCDXTerminalConfirmManage", 17},
      {"cdxEventPic", "收到CDX信用事件申报消息,点击可打开CDX信用事件确认窗口", "点击可打开CDX信用事件确认窗口", "TCDXEventConfirmManage", 17},
      {"cdxSettlePic", "收到CDX合约了结申报消息,点击可打开CDX合约了结确认窗口", "点击可打开CDX合约了结确认窗口", "TCDXSettleConfirmManage", 17},
      {"bulletinPic", "收到新公告,点击可打开公告窗口", "公告提示灯,点击可打开公告窗口", "TBulletinForm", 16},
  };
  return lamps;
}
