// The status lamps of the main window's status bar: one per kind of message that waits for the
// trader. A lamp blinks while its pending flag is set and a click on it opens its window.
#pragma once
#include <QLabel>
#include <vector>
#include "AnsiString.h"

class TStatusLamp : public QLabel {
  Q_OBJECT
 public:
  TStatusLamp(const AnsiString& id, const AnsiString& blinkHint, const AnsiString& restHint,
              const AnsiString& window, int width, QWidget* parent);

  const AnsiString Id;
  const AnsiString BlinkHint, RestHint;
  const AnsiString Window;  // the resident window the click shows; empty: none
  bool Flag = false;
  int Phase = 0;
  int Picture = 0;  // the picture shown: 0 resting, 1 and 2 the blink phases

  // One step of the 200 ms blink timer.
  void BlinkStep();

 signals:
  void Clicked();
  void DoubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void ShowPicture(int n);
};

struct TLampDefinition {
  const char* id;
  const char* blinkHint;
  const char* restHint;
  const char* window;  // resident window name
  int width;
};

// The lamps in their left-to-right order after the participant panel (the separator FENGE
// among them, without picture and hints).
const std::vector<TLampDefinition>& LampDefinitions();
