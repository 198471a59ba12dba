#include "Messages.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QHelpEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>

#include <vector>

#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

// Shows every widget's tool tip as the plain text it is: a name or a cell from the server that
// looks like markup is shown with its characters, never drawn as rich text.
class TPlainToolTips : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const QString tip = w->toolTip();
    if (tip.isEmpty() || !Qt::mightBeRichText(tip)) return false;  // Qt shows it as it is
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap),
                       w, QRect(), w->toolTipDuration());
    return true;
  }
};

std::shared_ptr<MessageService>& ServiceSlot() {
  static std::shared_ptr<MessageService> service = std::make_shared<QtMessageService>();
  return service;
}

QPointer<QWidget>& ApplicationWindowSlot() {
  static QPointer<QWidget> window;
  return window;
}

const AnsiString& Caption() {
  static const AnsiString caption = ToGbk(u"提示"_s);
  return caption;
}

// The routines raise nothing: a box that fails shows nothing.
int ShowBox(QWidget* owner, const AnsiString& text, MessageKind kind = MessageKind::Warning) {
  try {
    return CurrentMessageService().Show(owner, text, Caption(), kind);
  } catch (...) {
    return 0;
  }
}

}  // namespace

int MinimumBoxWidth(const QString& caption, const QFont& font) {
  // The frame's title bar holds its icon and three buttons beside the caption.
  constexpr int kTitleBarButtons = 180;
  return std::max(240, QFontMetrics(font).horizontalAdvance(caption) + kTitleBarButtons);
}

namespace {
QPointer<QWidget>& OpenedFromSlot() {
  static QPointer<QWidget> window;
  return window;
}
}  // namespace

TOpenedFrom::TOpenedFrom(QWidget* window) : previous_(OpenedFromSlot().data()) { OpenedFromSlot() = window; }
TOpenedFrom::~TOpenedFrom() { OpenedFromSlot() = previous_; }

QWidget* OpenerWindow() {
  if (QWidget* from = OpenedFromSlot().data(); from && from->isVisible()) return from->window();
  QWidget* w = QApplication::activeWindow();
  // A box or a pop-up is never what a window or a box is about: the window it belongs to is.
  while (w && (qobject_cast<QMessageBox*>(w) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
    w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  if (w && w->isVisible()) return w;
  QWidget* application = ApplicationWindow();
  return application && application->isVisible() ? application : nullptr;
}

// ---- Windows freed under a modal loop.

namespace {

// Deletes what it holds when it goes itself. An object whose deferred deletion was held takes no
// second one from Qt in every case, so the deletion comes anew through an object of its own.
class TDeferredFree : public QObject {
 public:
  explicit TDeferredFree(QObject* held) : held_(held) {}
  ~TDeferredFree() override { delete held_.data(); }
  QObject* Held() const { return held_.data(); }
  QObject* Take() { return std::exchange(held_, nullptr).data(); }

 private:
  QPointer<QObject> held_;
};

struct HeldFrees {
  // Per modal loop of the terminal that runs, the innermost last: what was freed under it.
  std::vector<std::vector<QPointer<QObject>>> loops;
  // Freed under a loop that is not the terminal's (a menu's, a platform dialog's), with the event
  // loop level it came at.
  std::vector<std::pair<QPointer<QObject>, int>> foreign;
  QPointer<QTimer> sweep;
};

HeldFrees& Held() {
  static HeldFrees held;
  return held;
}

// A loop not of the terminal's own runs: a pop-up menu or a modal window stands.
bool ForeignLoopStands() { return QApplication::activePopupWidget() || QApplication::activeModalWidget(); }

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// Lets the deferred deletion of each object come again, from where the caller stands: Qt runs it
// once the event loop the caller runs in is reached again, after the caller has returned.
void Free(std::vector<QPointer<QObject>>& objects) {
  for (QPointer<QObject>& p : objects) {
    QObject* o = p.data();
    if (auto* wrapper = dynamic_cast<TDeferredFree*>(o)) {
      o = wrapper->Take();
      delete wrapper;
    }
    if (o) (new TDeferredFree(o))->deleteLater();
  }
  objects.clear();
}

void SweepForeign() {
  HeldFrees& h = Held();
  std::vector<QPointer<QObject>> due;
  for (auto it = h.foreign.begin(); it != h.foreign.end();) {
    if (!it->first) {
      it = h.foreign.erase(it);
    } else if (h.loops.empty() && !ForeignLoopStands() && LoopLevel() < it->second) {
      due.push_back(it->first);
      it = h.foreign.erase(it);
    } else {
      ++it;
    }
  }
  Free(due);
  if (h.foreign.empty() && h.sweep) h.sweep->stop();
}

class TModalWatch : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::DeferredDelete) return false;
    auto* wrapper = dynamic_cast<TDeferredFree*>(target);
    QObject* freed = wrapper ? wrapper->Held() : target;
    QWidget* window = freed && freed->isWidgetType() ? static_cast<QWidget*>(freed) : nullptr;
    if (window && !window->isWindow()) window = nullptr;
    if (!wrapper && !window) return false;
    HeldFrees& h = Held();
    if (!h.loops.empty()) {
      h.loops.back().emplace_back(target);
    } else if (ForeignLoopStands()) {
      h.foreign.emplace_back(target, LoopLevel());
      if (!h.sweep) {
        h.sweep = new QTimer(qApp);
        QObject::connect(h.sweep, &QTimer::timeout, [] { SweepForeign(); });
      }
      h.sweep->start(10);
    } else {
      return false;
    }
    if (window) {
      if (window->isVisible()) window->hide();
      try {
        if (HeldWindowHook()) HeldWindowHook()(window);
      } catch (...) {
      }
    }
    return true;
  }
};

}  // namespace

void WatchModalLoops() {
  static QPointer<QObject> watch;
  if (watch || !qApp) return;
  watch = new TModalWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

std::function<void(QWidget*)>& HeldWindowHook() {
  static std::function<void(QWidget*)> hook;
  return hook;
}

TModalLoop::TModalLoop() {
  WatchModalLoops();
  Held().loops.emplace_back();
}

TModalLoop::~TModalLoop() {
  HeldFrees& h = Held();
  std::vector<QPointer<QObject>> held = std::move(h.loops.back());
  h.loops.pop_back();
  try {
    Free(held);
  } catch (...) {
  }
}

bool TModalLoop::Running() { return !Held().loops.empty(); }

void FreeAfterModalLoops(QObject* object) {
  if (object) (new TDeferredFree(object))->deleteLater();
}

QWidget* BoxOwner(QWidget* owner) {
  QWidget* w = owner ? owner->window() : nullptr;
  return w && w->isVisible() ? w : OpenerWindow();
}

int QtMessageService::Show(QWidget* owner, const AnsiString& text, const AnsiString& caption,
                           MessageKind kind) {
  // Owned by the window it is about, the box stands above that window, and that window with it
  // above the program's others, while it is up; after it they stand as they stood. The box is
  // the window's child, never an object of this frame: should the window go while the box is up
  // (freed outright), the box goes with it and the answer is Cancel (No for a question).
  const TModalLoop loop;
  QPointer<QMessageBox> box = new QMessageBox(BoxOwner(owner));
  box->setWindowTitle(FromGbk(caption));
  box->setText(FromGbk(text));
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  switch (kind) {
    case MessageKind::Warning:
      box->setIcon(QMessageBox::Warning);
      box->setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::Question:
    case MessageKind::QuestionNo:
      box->setIcon(QMessageBox::Question);
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box->setDefaultButton(kind == MessageKind::QuestionNo ? QMessageBox::No : QMessageBox::Yes);
      break;
    case MessageKind::Plain:
      box->setIcon(QMessageBox::NoIcon);
      box->setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::Information:
      box->setIcon(QMessageBox::Information);
      box->setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::OkCancel:
      box->setIcon(QMessageBox::NoIcon);
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box->setDefaultButton(QMessageBox::Ok);
      break;
  }
  static const std::pair<QMessageBox::StandardButton, const char16_t*> kTexts[] = {
      {QMessageBox::Ok, u"确定"}, {QMessageBox::Cancel, u"取消"}, {QMessageBox::Yes, u"是(&Y)"}, {QMessageBox::No, u"否(&N)"}};
  for (const auto& [button, text] : kTexts)
    if (QAbstractButton* b = box->button(button)) b->setText(QString::fromUtf16(text));
  // Wide enough that the frame shows the whole caption beside its buttons, however short the text.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(MinimumBoxWidth(box->windowTitle(), box->font()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  const int chosen = box->exec();
  const bool gone = box.isNull();
  delete box.data();
  if (gone) return kind == MessageKind::Question || kind == MessageKind::QuestionNo ? MessageNo : MessageCancel;
  if (chosen == QMessageBox::Yes) return MessageYes;
  if (chosen == QMessageBox::No) return MessageNo;
  // Esc and the close box on an OK/Cancel question are Cancel, as the Cancel button.
  if (chosen == QMessageBox::Cancel || (kind == MessageKind::OkCancel && chosen != QMessageBox::Ok)) return MessageCancel;
  return MessageOk;
}

bool InstallQtTranslations() {
  static QPointer<QTranslator> installed;
  if (installed) return true;
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

std::shared_ptr<MessageService> SetMessageService(std::shared_ptr<MessageService> service) {
  if (!service) service = std::make_shared<QtMessageService>();
  return std::exchange(ServiceSlot(), std::move(service));
}

MessageService& CurrentMessageService() { return *ServiceSlot(); }

int RecordingMessageService::Show(QWidget* owner, const AnsiString& text, const AnsiString& caption,
                                  MessageKind kind) {
  boxes_.push_back({owner, text, caption, kind});
  return answer_;
}

ScopedMessageRecorder::ScopedMessageRecorder(int answer)
    : recorder_(std::make_shared<RecordingMessageService>(answer)), previous_(SetMessageService(recorder_)) {}

ScopedMessageRecorder::~ScopedMessageRecorder() { SetMessageService(previous_); }

void SetApplicationWindow(QWidget* window) { ApplicationWindowSlot() = window; }

QWidget* ApplicationWindow() { return ApplicationWindowSlot().data(); }

void ShowInfoOwned(QWidget* owner, const AnsiString& text) { ShowBox(owner, text); }
void ShowErrorOwned(QWidget* owner, const AnsiString& text) { ShowBox(owner, text); }
void ShowErrorTextOwned(QWidget* owner, const AnsiString& text) { ShowErrorOwned(owner, text); }
void ShowInfo(const AnsiString& text) { ShowBox(ApplicationWindow(), text); }
void ShowError(const AnsiString& text) { ShowBox(ApplicationWindow(), text); }
void ShowErrorText(const AnsiString& text) { ShowErrorTextOwned(nullptr, text); }

AnsiString ExceptionMessage(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  const char* what = e.what();
  return what ? AnsiString(what) : AnsiString();
}

void ShowExceptionOwned(QWidget* owner, const std::exception& e) { ShowErrorOwned(owner, ExceptionMessage(e)); }
void ShowException(const std::exception& e) { ShowExceptionOwned(nullptr, e); }

bool Confirm(QWidget* owner, const AnsiString& text) {
  return ShowBox(owner, text, MessageKind::Question) == MessageYes;
}

bool ConfirmYesNo(QWidget* owner, const AnsiString& text) {
  return ShowBox(owner, text, MessageKind::QuestionNo) == MessageYes;
}

void UsePlainToolTips() {
  static QPointer<QObject> filter;
  if (filter || !qApp) return;
  filter = new TPlainToolTips(qApp);
  qApp->installEventFilter(filter);
}
