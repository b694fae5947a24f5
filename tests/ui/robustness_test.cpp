// Thousands of random user actions on the main window and the results window, from a fixed
// seed: clicks anywhere, keys into whatever has the focus, picks in every selector, odd
// texts in the fields, header presses and size changes. The program must not crash, every
// calculation must end in exactly one of its four ways, and the windows must keep showing
// what the user picked. BRELUNE_ROBUSTNESS_SEED and BRELUNE_ROBUSTNESS_ACTIONS replace the
// seed and the number of actions for a longer hunt by hand (run with -maxwarnings 0 and
// BRELUNE_ROBUSTNESS_TRACE set to see every action).
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <random>

#include "core/scan/ordering.h"
#include "window_fixture.h"

using namespace brelune;
using namespace brelune::ui;
using namespace brelune::ui::test;

namespace {

// The same seed repeats the same actions as long as the code makes its random draws in the same
// order, so adding or removing one draw changes every action after it.
constexpr quint32 kSeed = 20240611;
// Kept so that the sanitizer build stays within about a minute.
constexpr int kActions = 3000;
// Number of latest actions kept for the failure report; Note drops the oldest once there are more.
constexpr int kLogLength = 40;

// The padding spaces belong to the text: CalculationProblem compares the whole entry with ==.
const QString kErreur = QStringLiteral("message:       Erreur       ");
const QString kAucun = QStringLiteral("message:       Aucun r\u00e9sultat      ");

// What a series shows once loaded: its candidate texts, or the error display's text.
struct Series {
  // Empty both for a series that fails to load and for one without values, so a non-empty list is
  // what marks a series as usable for a calculation.
  QStringList candidates;
  QString error;
};

// Texts a user might leave in the wanted value: numbers with and without a suffix, the
// edge cases of the conversion, and junk.
const QStringList kWantedTexts = {
    "",       " ",      "   ",  "k",   "M",    "u",       "p",        "n",     "m",    "1e4933",
    "1e5000", "1e4932", "-5k",  "4k7", "1K",   "47nF",    "abc",      "1.5kk", "100u", "1k",
    "4.7k",   "2,2n",   "1e3k", "0",   "-0",   "1e-4950", "0.000001", "  100", "100 ", "4.7 k",
    "$10",    "1e308",  "inf",  "NaN", ".",    "-",       "e5",       "1e",    "2.5",  "517",
    "1M",     "3.3k",   "470",  "22u", "0.5m", "15p",     "999.999",  "1000"};

// Includes both ends of the 32-bit integer range and the first number past it, 2147483648, besides
// signs, fractions and texts that are no numbers.
const QStringList kToleranceTexts = {
    "0", "-5", "2147483647", "-2147483648", "2147483648", "",   " ",  "abc", "$7FFFFFFF", "50",
    "1", "80", "2,5",        "1e3",         "0x10",       "10", "20", "60",  "-0",        "+7"};

const QStringList kUnitTexts = {"", "x", "k", "M", "p", "kk", " ", "1"};

// Texts the calculation's own error display can show.
bool IsCalculationError(const QString& entry) {
  static const QStringList exact = {
      QStringLiteral("error:Erreur de v\u00e9rification d'\u00e9tendue."),
      QStringLiteral("error:D\u00e9bordement en virgule flottante."),
      QStringLiteral("error:Op\u00e9ration en virgule flottante incorrecte."),
      QStringLiteral("error:Division par z\u00e9ro en virgule flottante.")};
  // These four have no variable part, so they are compared whole. The conversion error below
  // quotes the offending text, so only its start and end can be compared.
  if (exact.contains(entry)) return true;
  return entry.startsWith("error:'") &&
         entry.endsWith("' n'est pas une valeur en virgule flottante correcte.");
}

// Plays the user. Run draws one action after another, and each is followed by checks that compare
// the windows with what the action should have done. The first problem found is kept in problem_
// and stops the loops. Actions on the results window happen inside a click on the main window,
// through the while_results_shown hook, and share the counters, the log and the random sequence
// with the outer loop.
class Monkey {
 public:
  Monkey(Windows& windows, QMap<QString, Series> series, quint32 seed)
      : w_(windows),
        f_(*windows.form),
        c_(windows.c),
        r_(*windows.c.FormResultat),
        series_(std::move(series)),
        rng_(seed) {
    // The hook captures this, so the object must stay where it is for as long as the windows can
    // start a calculation.
    w_.dialogs.while_results_shown = [this](QDialog&) { ResultsShown(); };
  }

  // Runs until `actions` are done or something is wrong; returns what is wrong.
  QString Run(int actions) {
    // ResultsShown takes its steps from the same budget, so one pass of the loop below can use up
    // several actions.
    left_ = actions;
    // A bad starting state is reported as such, with no action done, rather than blamed on the
    // first action.
    Check(MainWindowProblem());
    while (left_ > 0 && problem_.isEmpty()) {
      // Lowered before the action, because ResultsShown may read it during the action: with one
      // action left it is already 0 there, and the results window is closed without further steps.
      --left_;
      MainAction();
      ++done_;
    }
    return problem_;
  }

  // Oldest action first, each with the number of actions completed before it.
  QString Log() const {
    QStringList lines;
    for (const QString& line : log_) lines << "  " + line;
    return lines.join('\n');
  }

  int done() const { return done_; }
  // How often each of the four ways ended a calculation.
  std::array<int, 4> ways{};
  // Counts each press in the grid, with any of the three buttons, on the header or below it.
  int header_presses = 0;
  // Counts only the explicit size changes; maximising and restoring are not included.
  int resizes = 0;

 private:
  // Gives 0 to n - 1, for example 6 for a draw of 30 and n = 12. n must be above 0, or the
  // remainder is undefined. The standard fixes the output of mt19937 but not that of its
  // distributions, so a plain remainder keeps a seed's actions the same with every library.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<quint32>(n)); }
  // Chance(40) holds for the draws 0 to 39, so 0 never holds and 100 always does.
  bool Chance(int percent) { return Below(100) < percent; }
  // Takes Qt lists, std::array and plain arrays alike through std::size. The list must not be
  // empty. The element is returned as a copy, so a temporary list may be passed.
  template <typename List>
  auto OneOf(const List& list) {
    return list[Below(static_cast<int>(std::size(list)))];
  }

  // Called before the action it describes. With the trace on, the action is then already printed
  // if the program crashes in it, while the log in memory would be lost.
  void Note(const QString& what) {
    log_.push_back(QString::number(done_) + ": " + what);
    if (trace_) qInfo("%s", qPrintable(log_.back()));
    if (log_.size() > kLogLength) log_.pop_front();
  }

  // Keeps the first problem only, since later ones may be mere consequences of it. An empty text
  // means that a check passed.
  void Check(const QString& problem) {
    if (problem_.isEmpty() && !problem.isEmpty()) problem_ = problem;
  }

  // The control's name, or its owner's for the unnamed parts of a selector.
  static QString Name(const QWidget* widget) {
    // Also takes null, as childAt gives for a spot without a control, and then falls through to
    // "nothing".
    for (; widget != nullptr; widget = widget->parentWidget()) {
      if (!widget->objectName().isEmpty()) return widget->objectName();
    }
    return QStringLiteral("nothing");
  }

  // OneOf picks by position, so a new order here changes which control a given seed acts on.
  QList<QComboBox*> Selectors() const {
    return {c_.ComboBoxTypeCalcul, c_.ComboBoxSerieA,    c_.ComboBoxUniteMinA, c_.ComboBoxValAmin,
            c_.ComboBoxValAmax,    c_.ComboBoxUniteMaxA, c_.ComboBoxSerieB,    c_.ComboBoxUniteMinB,
            c_.ComboBoxValBmin,    c_.ComboBoxValBmax,   c_.ComboBoxUniteMaxB};
  }

  // An opened list closes when the user clicks elsewhere.
  bool CloseOpenList() {
    // Returns whether something was open, which tells Click that its click is already used up.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return false;
    Note("closes the opened list");
    // The window of an opened list has its selector as parent. Closing through the selector keeps
    // the selector's own state in step; other popups are simply closed.
    if (auto* box = qobject_cast<QComboBox*>(popup->parentWidget())) {
      box->hidePopup();
    } else {
      popup->close();
    }
    return true;
  }

  // The offscreen platform makes every opened list the active window and does not give
  // the activation back when it closes, as a desktop would.
  void KeepMainWindowActive() {
    // Lets pending closings and activations take effect before the state is read.
    QCoreApplication::processEvents();
    // An opened list is left alone, because the next key press is meant to go into it.
    if (QApplication::activePopupWidget() != nullptr || QApplication::activeWindow() == &f_) return;
    f_.activateWindow();
    if (!QTest::qWaitForWindowActive(&f_)) Check("the main window cannot be activated");
  }

  // Builds sign, digits, fraction, exponent and suffix in that order, each part but the digits
  // optional, for example "-" "12" ".5" "e-300" "k". The parts are drawn independently, so odd
  // mixtures are wanted.
  QString RandomNumberText() {
    QString text;
    if (Chance(20)) text += OneOf(QStringList{"-", "+", " "});
    // One text in ten may have up to 400 digits, more than a double can hold; the others have 1 to
    // 12.
    const int digits = 1 + Below(Chance(10) ? 400 : 12);
    for (int i = 0; i < digits; ++i) text += QChar('0' + Below(10));
    if (Chance(40)) {
      text += OneOf(QStringList{".", ","});
      // Zero digits are possible, which leaves a bare point at the end, as in "12.".
      for (int i = Below(6); i > 0; --i) text += QChar('0' + Below(10));
    }
    // Exponents run from -4500 to 4499, far beyond a double but near the limits that kWantedTexts
    // tries with 1e4932 and 1e-4950.
    if (Chance(25)) text += "e" + QString::number(Below(9000) - 4500);
    if (Chance(60)) text += OneOf(QStringList{"p", "n", "u", "m", "k", "M", "K", "F", " k"});
    return text;
  }

  // A value some pair of the current ranges makes, so that calculations find matches
  // often enough for the results window to get its share of actions.
  QString ReachableWanted() {
    // Draws one value and one prefix from a side's current ranges. It gives false when a selector
    // has no choice or a range runs backwards, as no value can then be made.
    const auto side = [this](const QComboBox* lower, const QComboBox* upper,
                             const UnitComboBox* min_unit, const UnitComboBox* max_unit,
                             double& value) {
      const int l = lower->currentIndex(), h = upper->currentIndex();
      const int ul = min_unit->SelectedIndex(), uh = max_unit->SelectedIndex();
      if (l < 0 || h < l || ul < 0 || uh < ul) return false;
      const int unit = ul + Below(uh - ul + 1);
      // Prefix index 4 stands for a factor of one and each step for a thousand: "47" with index 5
      // becomes 47000, with index 3 it becomes 0.047.
      value = lower->itemText(l + Below(h - l + 1)).toDouble() * std::pow(1000.0, unit - 4);
      return true;
    };
    double a = 0, b = 0;
    if (!side(c_.ComboBoxValAmin, c_.ComboBoxValAmax, c_.ComboBoxUniteMinA, c_.ComboBoxUniteMaxA,
              a) ||
        !side(c_.ComboBoxValBmin, c_.ComboBoxValBmax, c_.ComboBoxUniteMinB, c_.ComboBoxUniteMaxB,
              b)) {
      return OneOf(kWantedTexts);
    }
    // Index 0 multiplies, 1 takes product over sum, and the remaining one adds. Two zeros with
    // index 1 give "nan", which is then typed like any other text.
    const int operation = c_.ComboBoxTypeCalcul->currentIndex();
    const double value = operation == 0 ? a * b : operation == 1 ? a * b / (a + b) : a + b;
    // Four digits make the text only nearly exact: 100 and 47 in product over sum give 31.9728,
    // typed as "31.97". The tolerance has to cover the difference.
    return QString::number(value, 'g', 4);
  }

  // Of 100 rolls, 40 give a value the ranges can make, 35 a prepared text and 25 a random number.
  QString RandomWanted() {
    const int roll = Below(100);
    if (roll < 40) return ReachableWanted();
    return roll < 75 ? OneOf(kWantedTexts) : RandomNumberText();
  }

  // A text too long to type key by key, as pasted from elsewhere.
  QString LongText() {
    // Three of the texts are numbers far outside the extended range, the first being 1e9999; the
    // last is a run of 10000 random digits.
    switch (Below(4)) {
      case 0:
        return "1" + QString(9999, '0');
      case 1:
        return "0." + QString(9990, '0') + "1k";
      case 2:
        return QString(10000, '9') + "M";
      default: {
        QString text;
        for (int i = 0; i < 10000; ++i) text += QChar('0' + Below(10));
        return text;
      }
    }
  }

  // Ctrl+A selects the old content so that the paste replaces it. The clipboard must be filled
  // before the keys are sent, and its former content is lost.
  void Paste(QLineEdit* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  }

  // The offsets stay below width and height, so the point is always inside. The rectangle must not
  // be empty, because Below needs a positive limit.
  QPoint RandomPointIn(const QRect& rect) {
    return rect.topLeft() + QPoint(Below(rect.width()), Below(rect.height()));
  }

  void PressKey() {
    struct Special {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* name;
    };
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. F4 and Alt+Down are here because they
    // open a selector's list from the keyboard.
    static const Special specials[] = {{Qt::Key_Up, {}, "Up"},
                                       {Qt::Key_Down, {}, "Down"},
                                       {Qt::Key_Left, {}, "Left"},
                                       {Qt::Key_Right, {}, "Right"},
                                       {Qt::Key_Home, {}, "Home"},
                                       {Qt::Key_End, {}, "End"},
                                       {Qt::Key_PageUp, {}, "PageUp"},
                                       {Qt::Key_PageDown, {}, "PageDown"},
                                       {Qt::Key_Tab, {}, "Tab"},
                                       {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
                                       {Qt::Key_Backspace, {}, "Backspace"},
                                       {Qt::Key_Delete, {}, "Delete"},
                                       {Qt::Key_Return, {}, "Return"},
                                       {Qt::Key_Enter, {}, "Enter"},
                                       {Qt::Key_Escape, {}, "Escape"},
                                       {Qt::Key_Space, {}, "Space"},
                                       {Qt::Key_F4, {}, "F4"},
                                       {Qt::Key_Down, Qt::AltModifier, "Alt+Down"},
                                       {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
                                       {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"}};
    static const char chars[] = "0123456789kKmMunpe.,-+$ xaE";
    // Must come before the target is looked up: without an active window no control has the focus.
    KeepMainWindowActive();
    // Keys go where the user's would: an opened list, else the focused control.
    QWidget* into = QApplication::activePopupWidget();
    // The popup is only the frame around the list; the view inside it holds the focus and handles
    // the keys.
    if (into != nullptr && into->focusWidget() != nullptr) into = into->focusWidget();
    if (into == nullptr) into = QApplication::focusWidget();
    if (into == nullptr) {
      // Losing the focus altogether is a failure in itself, since a user's keys would then go
      // nowhere.
      Check("no control has the focus");
      return;
    }
    if (Chance(50)) {
      const Special key = OneOf(specials);
      Note(QString("presses %1 in %2").arg(key.name, Name(into)));
      QTest::keyClick(into, key.key, key.modifiers);
    } else {
      // sizeof counts the closing zero of the string as well, so one is taken off to keep it from
      // being typed.
      const char c = chars[Below(sizeof chars - 1)];
      Note(QString("types '%1' in %2").arg(QChar(c)).arg(Name(into)));
      QTest::keyClick(into, c);
    }
  }

  // Shares out of 100: 30 clicks, 4 prepared calculations, 22 keys, 14 picks, 10 wanted values, 2
  // pastes, 9 tolerances, 4 unit texts and 5 pointer moves. Clicks and prepared calculations are
  // judged in Click, the others here, and the state of the main window is checked after each.
  void MainAction() {
    const int roll = Below(100);
    if (roll < 30) {
      QPoint at = RandomPointIn(f_.rect());
      // Random points seldom hit small controls, so 12 rolls aim at the run button and 2 at the
      // link; the remaining 16 land anywhere.
      if (roll < 12) {
        at = RandomPointIn(GeometryIn(&f_, OneOf(RunParts())));
      } else if (roll < 14) {
        at = RandomPointIn(c_.LabelLienSite->geometry());
      }
      Click(at);
    } else if (roll < 34) {
      DeliberateCalculation();
    } else {
      // Remembers how many entries there were, so that only those added by this action are judged.
      const qsizetype shown_before = w_.dialogs.shown.size();
      const qsizetype opened_before = w_.dialogs.opened.size();
      if (roll < 56) {
        PressKey();
      } else if (roll < 70) {
        CloseOpenList();
        QComboBox* box = OneOf(Selectors());
        // A series without candidates leaves its value selectors empty, and Below(0) would divide
        // by zero, so there is nothing to pick.
        if (box->count() == 0) {
          Note("opens the empty " + box->objectName());
          box->showPopup();
        } else {
          PickIn(box, Below(box->count()));
        }
      } else if (roll < 80) {
        CloseOpenList();
        TypeWanted(RandomWanted());
      } else if (roll < 82) {
        CloseOpenList();
        const QString text = LongText();
        QLineEdit* field = Chance(75) ? c_.EditVal : c_.CSpinEditTolerance;
        Note(QString("pastes %1 characters into %2").arg(text.size()).arg(field->objectName()));
        Paste(field, text);
      } else if (roll < 91) {
        CloseOpenList();
        // The random numbers run from -50 to 149, so negative values and values over 100 both
        // occur.
        TypeTolerance(Chance(70) ? OneOf(kToleranceTexts) : QString::number(Below(200) - 50));
      } else if (roll < 95) {
        CloseOpenList();
        UnitComboBox* unit = OneOf(Units());
        const QString text = OneOf(kUnitTexts);
        Note("types '" + text + "' into " + unit->objectName());
        TypeInto(unit->lineEdit(), text);
      } else {
        const QPoint at = RandomPointIn(f_.rect());
        Note(QString("moves the pointer to %1,%2").arg(at.x()).arg(at.y()));
        QTest::mouseMove(&f_, at);
      }
      KeepMainWindowActive();
      Check(LoadProblem(w_.dialogs.shown.mid(shown_before)));
      if (w_.dialogs.opened.size() != opened_before)
        Check("the address was opened without a click");
    }
    // Compares the whole main window with the selected series and operation, whatever the action
    // was.
    Check(MainWindowProblem());
  }

  // The run button is made of these four controls, so a click on any of them counts as a
  // calculation.
  std::array<QWidget*, 4> RunParts() const {
    return {c_.Label8, c_.Label7, c_.LabelRunCalul, c_.Label14};
  }

  // The order is low A, high A, low B, high B; DeliberateCalculation relies on it to find the pair
  // of a side.
  std::array<UnitComboBox*, 4> Units() const {
    return {c_.ComboBoxUniteMinA, c_.ComboBoxUniteMaxA, c_.ComboBoxUniteMinB, c_.ComboBoxUniteMaxB};
  }

  void PickIn(QComboBox* box, int index) {
    Note(QString("picks %1 in %2").arg(index).arg(box->objectName()));
    Pick(box, index);
  }

  void TypeWanted(const QString& text) {
    Note("types '" + Shortened(text) + "' as the wanted value");
    TypeInto(c_.EditVal, text);
  }

  void TypeTolerance(const QString& text) {
    Note("types '" + text + "' as the tolerance");
    TypeInto(c_.CSpinEditTolerance, text);
  }

  // Texts of up to 40 characters are logged whole. Longer ones keep their first 30 and their
  // length, so a pasted 10000-character text does not flood the log.
  static QString Shortened(const QString& text) {
    return text.size() <= 40
               ? text
               : text.left(30) + "... (" + QString::number(text.size()) + " characters)";
  }

  // A click on the main window; one on the run button is a calculation, one on the link
  // opens the address.
  void Click(QPoint at) {
    // The click that closes a list does nothing else, so no calculation and no address is expected
    // from it.
    if (CloseOpenList()) {
      KeepMainWindowActive();
      return;
    }
    const qsizetype shown_before = w_.dialogs.shown.size();
    const qsizetype opened_before = w_.dialogs.opened.size();
    // Taken before the click, because a calculation must leave the controls exactly as they are
    // now.
    const QMap<QString, QString> before = ControlStates(f_);
    // Looked up before the click, as the control at this point decides what the click is expected
    // to do.
    QWidget* under = f_.childAt(at);
    const auto parts = RunParts();
    const bool run = std::find(parts.begin(), parts.end(), under) != parts.end();
    const bool link = under == c_.LabelLienSite;
    Note(QString("clicks at %1,%2 on %3").arg(at.x()).arg(at.y()).arg(Name(under)));
    // A calculation runs inside this call, including the user's steps in the results window, so
    // its outcome can be judged right afterwards.
    ClickAt(&f_, at);
    KeepMainWindowActive();
    const QStringList fresh = w_.dialogs.shown.mid(shown_before);
    Check(run ? CalculationProblem(fresh, before) : LoadProblem(fresh));
    // A click on the link must open exactly one address, and a click elsewhere none.
    if (w_.dialogs.opened.size() - opened_before != (link ? 1 : 0)) {
      Check(QString("a click on %1 opened %2 addresses")
                .arg(Name(under))
                .arg(w_.dialogs.opened.size() - opened_before));
    }
  }

  // What a user does to get matches: series that load on both sides, prefix and value
  // ranges the right way round, a usual tolerance, a value the ranges can make, then Run.
  // Now and then the arithmetic's own faults instead: T x V past the extended range, or
  // 0 and 0 in product over sum.
  void DeliberateCalculation() {
    // Rolls 0 to 7 prepare an overflow, 8 to 15 a division of zero by zero, and the rest an
    // ordinary calculation.
    const int roll = Below(100);
    Note(roll < 8 ? "sets up an overflow" : roll < 16 ? "sets up 0/0" : "sets up a calculation");
    // With a list still open, the final click would only close it and nothing would be calculated.
    CloseOpenList();
    KeepMainWindowActive();
    for (QComboBox* serie :
         {static_cast<QComboBox*>(c_.ComboBoxSerieA), static_cast<QComboBox*>(c_.ComboBoxSerieB)}) {
      if (roll >= 8 && roll < 16) {
        // This series has zeros among its candidates, so with it on both sides a pair of two zeros
        // can occur.
        PickIn(serie, serie->findText("Zero.lst"));
        continue;
      }
      // A series that already works is kept, so the user's earlier choice stays in play. A name
      // missing from the map gives an empty series and is replaced too.
      if (!series_.value(serie->currentText()).candidates.isEmpty()) continue;
      QList<int> good;
      for (int i = 0; i < serie->count(); ++i) {
        if (!series_.value(serie->itemText(i)).candidates.isEmpty()) good << i;
      }
      // Needs at least one series with candidates in the selector, which the test provides.
      PickIn(serie, OneOf(good));
    }
    const auto units = Units();
    // Each side takes two neighbouring entries of Units: 0 and 1 for A, 2 and 3 for B.
    for (int side = 0; side < 2; ++side) {
      UnitComboBox* low = units[2 * side];
      UnitComboBox* high = units[2 * side + 1];
      if (low->SelectedIndex() < 0 || high->SelectedIndex() < 0 ||
          low->SelectedIndex() > high->SelectedIndex()) {
        // The upper prefix is drawn from the lower one upwards: with first = 5 it is 5 or 6, so
        // the range never runs backwards.
        const int first = Below(7);
        PickIn(low, first);
        PickIn(high, first + Below(7 - first));
      }
    }
    for (const auto& [lower, upper] :
         {std::pair<QComboBox*, QComboBox*>(c_.ComboBoxValAmin, c_.ComboBoxValAmax),
          std::pair<QComboBox*, QComboBox*>(c_.ComboBoxValBmin, c_.ComboBoxValBmax)}) {
      // The first entry cannot lie above the upper one, so moving the lower end there is enough to
      // put the range right.
      if (lower->currentIndex() > upper->currentIndex()) PickIn(lower, 0);
    }
    if (roll < 8) {
      // 2147483647 times 1e4932 is about 2.1e4941, while the extended type ends near 1.2e4932.
      TypeTolerance("2147483647");
      TypeWanted("1e4932");
    } else if (roll < 16) {
      // Index 1 is product over sum, the one operation here that divides by the sum of the two
      // values.
      PickIn(c_.ComboBoxTypeCalcul, 1);
      TypeTolerance("10");
      TypeWanted("1");
    } else {
      TypeTolerance(OneOf(QStringList{"5", "10", "20", "50"}));
      // Must come after the series, prefixes and ranges are set, because the value is worked out
      // from what the selectors show now.
      TypeWanted(ReachableWanted());
    }
    KeepMainWindowActive();
    // Click takes its picture of the controls only now, so the changes made above are not mistaken
    // for changes by the calculation.
    Click(RandomPointIn(GeometryIn(&f_, OneOf(RunParts()))));
  }

  // The calculation ended in exactly one way and left the controls as they were.
  QString CalculationProblem(const QStringList& fresh, const QMap<QString, QString>& before) {
    // Each way of ending leaves one entry. None would mean a silent end, and two that the
    // calculation reported twice.
    if (fresh.size() != 1) return "the calculation ended with [" + fresh.join(" / ") + "]";
    const QString& end = fresh.first();
    const int count = w_.workspace.results.ResultCount;
    if (end == kErreur) {
      // The places in ways are 0 for a rejected suffix, 1 for no match, 2 for results shown and 3
      // for a calculation error. The test needs each of them above zero.
      ++ways[0];
      if (count != 0) return "a rejected suffix left " + QString::number(count) + " results";
    } else if (end == kAucun) {
      ++ways[1];
      if (count != 0) return "no match with " + QString::number(count) + " results";
    } else if (end == "results") {
      ++ways[2];
      if (count < 1 || count > kResultCapacity)
        return "results shown for " + QString::number(count);
    } else if (IsCalculationError(end)) {
      ++ways[3];
    } else {
      return "the calculation ended with " + end;
    }
    // ResultsShown has closed the window by now, so a visible one means that the close had no
    // effect or that it was opened again.
    if (r_.isVisible()) return "the results window stayed open";
    QMap<QString, QString> after = ControlStates(f_);
    const QString tolerance_before = before.value("CSpinEditTolerance");
    const QString tolerance_after = after.value("CSpinEditTolerance");
    // A tolerance that is not an integer is read as the minimum and shown as it.
    if (tolerance_after != tolerance_before && tolerance_after != "1") {
      return "the tolerance went from '" + tolerance_before + "' to '" + tolerance_after + "'";
    }
    // The permitted change is taken back, so the two maps can be compared as a whole.
    after["CSpinEditTolerance"] = tolerance_before;
    if (after != before) {
      // Names the first control that differs, to make the report useful.
      for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value()) return "the calculation changed " + it.key();
      }
    }
    return {};
  }

  // Outside a calculation only a series load shows anything: the error of a bad series now
  // selected on one side.
  QString LoadProblem(const QStringList& fresh) {
    if (fresh.size() > 1) return "one action showed [" + fresh.join(" / ") + "]";
    for (const QString& entry : fresh) {
      bool known = false;
      // Either side will do, because the action that loaded the series is not known here.
      for (const QComboBox* serie : {static_cast<QComboBox*>(c_.ComboBoxSerieA),
                                     static_cast<QComboBox*>(c_.ComboBoxSerieB)}) {
        const QString error = series_.value(serie->currentText()).error;
        // Without the test for an empty text, a bare "error:" would match any series that loads
        // well.
        known = known || (!error.isEmpty() && entry == "error:" + error);
      }
      if (!known) return "outside a calculation: " + entry;
    }
    return {};
  }

  // The file name shown, both value lists and the candidates held for the calculation must all
  // agree with what is expected of the selected series.
  QString SideProblem(const QComboBox* serie, const QComboBox* lower, const QComboBox* upper,
                      const CandidateList& candidates) const {
    // An unknown name must be caught first, since value() below would quietly return an empty
    // series for it.
    if (!series_.contains(serie->currentText()))
      return serie->objectName() + " shows " + serie->currentText();
    const QStringList expected = series_.value(serie->currentText()).candidates;
    for (const QComboBox* box : {lower, upper}) {
      if (Items(box) != expected)
        return box->objectName() + " does not list " + serie->currentText();
      const int i = box->currentIndex();
      // An empty list has to report -1, while a filled one must always have a valid entry
      // selected.
      if (expected.isEmpty() ? i != -1 : (i < 0 || i >= box->count())) {
        return box->objectName() + " selects " + QString::number(i);
      }
    }
    QStringList held;
    for (const std::string& text : candidates) held << QString::fromStdString(text);
    if (held != expected) return "the candidates behind " + serie->objectName() + " differ";
    return {};
  }

  QString MainWindowProblem() const {
    if (!f_.isVisible() ||
        f_.size() != QSize(MainWindow::kClientWidth, MainWindow::kClientHeight)) {
      return "the main window is hidden or resized";
    }
    const int operation = c_.ComboBoxTypeCalcul->currentIndex();
    // A lost selection of -1 also ends up at the last picture, but the next check reports it
    // before the picture is used.
    const QWidget* picture = operation == 0   ? c_.ImageRC
                             : operation == 1 ? c_.ImageRpara
                                              : c_.ImageRserie;
    if (c_.ComboBoxTypeCalcul->count() != 3 || operation < 0)
      return "the operation selector lost its items";
    for (const QWidget* image : {c_.ImageRC, c_.ImageRpara, c_.ImageRserie}) {
      if (image->isVisible() != (image == picture)) {
        return image->objectName() + " visible: " + QString::number(image->isVisible()) +
               " with operation " + QString::number(operation);
      }
    }
    for (const UnitComboBox* unit :
         {c_.ComboBoxUniteMinA, c_.ComboBoxUniteMaxA, c_.ComboBoxUniteMinB, c_.ComboBoxUniteMaxB}) {
      // Seven prefixes, 0 to 6, must always be there. -1 is accepted because these selectors can
      // be typed into, and the text need not be one of their entries.
      if (unit->count() != 7 || unit->SelectedIndex() < -1 || unit->SelectedIndex() > 6) {
        return unit->objectName() + " holds " + QString::number(unit->count()) + " items";
      }
    }
    QString problem = SideProblem(c_.ComboBoxSerieA, c_.ComboBoxValAmin, c_.ComboBoxValAmax,
                                  w_.workspace.candidatesA);
    if (problem.isEmpty()) {
      problem = SideProblem(c_.ComboBoxSerieB, c_.ComboBoxValBmin, c_.ComboBoxValBmax,
                            w_.workspace.candidatesB);
    }
    return problem;
  }

  // The results window as the user sees it while it is shown.
  QString ResultsProblem() {
    const StringGrid* grid = c_.GridResultat;
    // Whatever width was asked for, the outer width must come back to the fixed one and the grid
    // must fill the inside.
    if (r_.frameGeometry().width() != ResultsWindow::kWidth || grid->geometry() != r_.rect()) {
      return QString("the results window is %1 wide outside, %2 inside, its grid %3")
          .arg(r_.frameGeometry().width())
          .arg(r_.width())
          .arg(grid->width());
    }
    const ResultStore& store = w_.workspace.results;
    const int n = store.ResultCount;
    // One row is the header. More rows than needed are allowed, as a taller window may add some,
    // but the loop further down requires them to be empty.
    if (grid->RowCount() < n + 1)
      return QString("%1 rows for %2 results").arg(grid->RowCount()).arg(n);
    const int column = SortColumnOf(r_);
    if (column < 0 || column > 2) return "ordered by column " + QString::number(column);
    const QStringList plain = {"Resultat", "Val A", "Val B"};
    for (int c = 0; c < 3; ++c) {
      // The column that orders the rows has its caption between dashes, so ordering by column 1
      // shows "-Val A-" and leaves the other two plain.
      const QString caption = c == column ? "-" + plain[c] + "-" : plain[c];
      if (grid->Cell(c, 0) != caption)
        return "header " + grid->Cell(c, 0) + " with column " + QString::number(column);
    }
    const auto key = [&store, column](int i) {
      const Match& m = store.entries[static_cast<std::size_t>(i)];
      return column == 0 ? m.value : column == 1 ? m.a() : m.b();
    };
    for (int i = 1; i < n; ++i) {
      // The order is descending, and equal neighbours are accepted.
      if (key(i - 1) < key(i)) return "the store is out of order at " + QString::number(i);
    }
    for (int row = n + 1; row < grid->RowCount(); ++row) {
      for (int c = 0; c < 3; ++c) {
        if (!grid->Cell(c, row).isEmpty())
          return "row " + QString::number(row) + " below the results holds text";
      }
    }
    // Every row costs a conversion: the first, the last and a few others.
    for (int k = 0; k < std::min(n, 12); ++k) {
      // These draws come from the same random sequence as the actions, so checking more or fewer
      // rows also changes what the monkey does next. With a single result only the first round
      // runs.
      const int entry = k == 0 ? 0 : k == 1 ? n - 1 : Below(n);
      const auto texts = ResultRow(store, entry, w_.workspace.separator);
      for (int c = 0; c < 3; ++c) {
        // Entry 0 of the store stands in row 1, below the header.
        if (grid->Cell(c, entry + 1) != QString::fromStdString(texts[c])) {
          return QString("row %1 column %2 shows '%3'")
              .arg(entry + 1)
              .arg(c)
              .arg(grid->Cell(c, entry + 1));
        }
      }
    }
    return {};
  }

  // As the platform has it: putting the width back leaves the window maximised there.
  bool Maximised() const {
    // The window handle does not exist until the native window has been created.
    return r_.windowHandle() != nullptr &&
           (r_.windowHandle()->windowStates() & Qt::WindowMaximized) != 0;
  }

  // Stands for the user while the results window is shown: a few actions on it, then the
  // close button. The main window takes no input meanwhile.
  void ResultsShown() {
    StringGrid* grid = c_.GridResultat;
    r_.show();
    if (!QTest::qWaitForWindowExposed(&r_)) Check("the results window was not exposed");
    const int n = w_.workspace.results.ResultCount;
    // Shown again at a maximised size the window changes size as it opens, and the rows
    // follow that change.
    const bool exact_rows = !left_maximised_;
    // Each new display starts ordered by column 0, whatever the user chose the last time, with one
    // row per result and the header.
    if (SortColumnOf(r_) != 0 || (exact_rows && grid->RowCount() != n + 1)) {
      Check(QString("a new display ordered by %1 with %2 rows for %3 results")
                .arg(SortColumnOf(r_))
                .arg(grid->RowCount())
                .arg(n));
    }
    Check(ResultsProblem());
    // Takes 0 to 11 steps, fewer if the shared budget runs out or a problem turns up.
    for (int steps = Below(12); steps > 0 && left_ > 0 && problem_.isEmpty(); --steps) {
      --left_;
      ResultsAction();
      ++done_;
      Check(ResultsProblem());
    }
    Note("closes the results window");
    // Must be read before the window closes; the next display uses it to decide whether the row
    // count can be checked exactly.
    left_maximised_ = Maximised();
    r_.close();
    f_.activateWindow();
    // Later keys and clicks need the main window active again, so this is settled before the
    // calculation returns.
    if (!QTest::qWaitForWindowActive(&f_)) Check("the main window did not come back");
  }

  void ResultsAction() {
    StringGrid* grid = c_.GridResultat;
    const int roll = Below(100);
    if (roll < 35) {
      const int x = Below(grid->width());
      // Most presses aim at the header. The drawn heights reach one pixel past the last one that
      // still counts as header, so both sides of that edge are tried. The lower limit of 1 keeps
      // Below from getting 0 for a grid without height.
      const int y =
          Chance(70) ? Below(ResultsWindow::kRowHeight + 2) : Below(std::max(1, grid->height()));
      const std::array<Qt::MouseButton, 3> buttons = {Qt::LeftButton, Qt::RightButton,
                                                      Qt::MiddleButton};
      const Qt::MouseButton button = OneOf(buttons);
      const int column_before = SortColumnOf(r_);
      const int rows_before = grid->RowCount();
      Note(QString("presses button %1 at %2,%3 in the grid").arg(int(button)).arg(x).arg(y));
      PressGrid(grid, button, x, y);
      ++header_presses;
      // The height kRowHeight itself still belongs to the header. Dividing x by the column width
      // gives the column, so one and a half widths is column 1; presses right of the third column
      // change nothing. The button makes no difference.
      const bool header = y <= ResultsWindow::kRowHeight && x / ResultsWindow::kColumnWidth < 3;
      const int expected = header ? x / ResultsWindow::kColumnWidth : column_before;
      if (SortColumnOf(r_) != expected) {
        Check(QString("a press at %1,%2 ordered by %3").arg(x).arg(y).arg(SortColumnOf(r_)));
      }
      // Re-ordering rewrites the rows, one per result under the header.
      const int rows =
          expected != column_before ? w_.workspace.results.ResultCount + 1 : rows_before;
      // Pressing the column already in use must leave the rows alone, including any empty ones
      // added by a size change.
      if (grid->RowCount() != rows) {
        Check(QString("%1 rows after a press, %2 before").arg(grid->RowCount()).arg(rows_before));
      }
    } else if (roll < 60) {
      static const std::array<Qt::Key, 12> keys = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,
                                                   Qt::Key_Right,  Qt::Key_PageUp, Qt::Key_PageDown,
                                                   Qt::Key_Home,   Qt::Key_End,    Qt::Key_Escape,
                                                   Qt::Key_Return, Qt::Key_Tab,    Qt::Key_K};
      const Qt::Key key = OneOf(keys);
      Note("presses key " + QString::number(int(key), 16) + " in the results window");
      QTest::keyClick(grid, key);
      // Return and Escape are among the keys, and neither may close this window.
      if (!r_.isVisible()) Check("a key closed the results window");
    } else if (roll < 92) {
      const int rows_before = grid->RowCount();
      const int grid_before = grid->height();
      const int height_before = r_.height();
      // Heights run from 30 to 799. Three times in ten the width is changed too, between 100 and
      // 599, and ResultsProblem then requires the fixed width again.
      const int height = 30 + Below(770);
      const int width = Chance(30) ? 100 + Below(500) : ResultsWindow::kWidth;
      Note(QString("resizes the results window to %1 x %2").arg(width).arg(height));
      r_.resize(width, height);
      // The size change has to be handled before the rows are counted.
      QCoreApplication::processEvents();
      ++resizes;
      // The rows follow the grid's height before the change.
      const int n = w_.workspace.results.ResultCount;
      int expected = rows_before;
      // Compares the real heights, not the one asked for: if the height stays the same, the rows
      // must stay as well.
      if (r_.height() != height_before) {
        // If the rows did not fill the old grid, the count grows to cover it; otherwise it goes
        // back to one per result and the header. With rows 20 high, for example, 5 rows in a grid
        // of 250 take 100, so 250 / 20 + 1 = 13 rows are expected.
        expected = rows_before * ResultsWindow::kRowHeight < grid_before
                       ? grid_before / ResultsWindow::kRowHeight + 1
                       : n + 1;
      }
      if (grid->RowCount() != expected) {
        Check(QString("%1 rows after a change from %2 to %3 high with %4 rows; %5 expected")
                  .arg(grid->RowCount())
                  .arg(height_before)
                  .arg(r_.height())
                  .arg(rows_before)
                  .arg(expected));
      }
    } else {
      // Switches between the two states. No row count is predicted here; the caller's
      // ResultsProblem still checks the window afterwards.
      const bool maximise = !Maximised();
      Note(maximise ? "maximises the results window" : "restores the results window");
      if (maximise) {
        r_.showMaximized();
      } else {
        r_.showNormal();
      }
      QCoreApplication::processEvents();
    }
  }

  Windows& w_;
  MainWindow& f_;
  const Form1Controls& c_;
  ResultsWindow& r_;
  const QMap<QString, Series> series_;
  std::mt19937 rng_;
  std::deque<QString> log_;
  // Empty as long as everything is in order.
  QString problem_;
  int left_ = 0;
  int done_ = 0;
  // Carries the state from one display of the results window over to the next.
  bool left_maximised_ = false;
  const bool trace_ = qEnvironmentVariableIsSet("BRELUNE_ROBUSTNESS_TRACE");
};

}  // namespace

class RobustnessTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the test function, so it is in place before the windows are
  // created.
  void initTestCase() { QuietOffscreenWarnings(); }
  void randomActionsKeepTheWindowsSound();
};

// Writes series files of every kind the checks know, lets the monkey run on real windows, and
// finally makes sure the run was varied enough to mean something.
void RobustnessTest::randomActionsKeepTheWindowsSound() {
  SeriesDir dir;
  QMap<QString, Series> series;
  // Writes the file and records what it should show in one step, so the two cannot drift apart.
  const auto add = [&](const QString& name, const QByteArray& content,
                       const QStringList& candidates, const QString& error = {}) {
    dir.Write(name, content);
    series[name] = {candidates, error};
  };
  add("A.lst", kTrois, kTroisCandidates);
  add("E12.lst", kE12, E12Candidates());
  // Loads without an error yet offers no candidates, so its value selectors are empty.
  add("Vide.lst", "", {});
  // With product over sum, 0 and 0 make 0/0.
  add("Zero.lst", "0\n100\n", {"0", "1", "0", "10", "0", "100"});
  // One bad line spoils the whole series: the valid 100 before it leaves no candidates.
  add("Mauvais.lst", "100\nabc\n", {},
      QStringLiteral("'abc' n'est pas une valeur enti\u00e8re correcte."));
  // A folder whose name matches the series files is listed like them but cannot be opened as a
  // file. It has to exist before the windows read the directory.
  QVERIFY(QDir(dir.Path()).mkdir("dossier.lst"));
  series["dossier.lst"] = {{}, "Impossible d'ouvrir le fichier " + dir.Path() + "/dossier.lst."};

  Windows w(dir.Path());
  QVERIFY(w.Show());
  QCOMPARE(Items(w.c.ComboBoxSerieA),
           QStringList({"A.lst", "dossier.lst", "E12.lst", "Mauvais.lst", "Vide.lst", "Zero.lst"}));

  // An unset variable or one that is not a number gives 0, which therefore means that there is no
  // override and cannot be used as a seed.
  const int seed_override = qEnvironmentVariableIntValue("BRELUNE_ROBUSTNESS_SEED");
  const int actions_override = qEnvironmentVariableIntValue("BRELUNE_ROBUSTNESS_ACTIONS");
  const quint32 seed = seed_override != 0 ? static_cast<quint32>(seed_override) : kSeed;
  Monkey monkey(w, series, seed);
  const QString problem = monkey.Run(actions_override > 0 ? actions_override : kActions);
  // Printed first, because QVERIFY2 leaves the function when it fails.
  if (!problem.isEmpty()) qWarning("last actions:\n%s", qPrintable(monkey.Log()));
  // Gives the seed and the number of actions done, which is what it takes to repeat the run.
  QVERIFY2(problem.isEmpty(),
           qPrintable(QString("seed %1, action %2: %3").arg(seed).arg(monkey.done()).arg(problem)));
  qInfo(
      "%d actions; ways: %d rejected, %d no match, %d shown, %d errors; %d grid presses, %d "
      "resizes",
      monkey.done(), monkey.ways[0], monkey.ways[1], monkey.ways[2], monkey.ways[3],
      monkey.header_presses, monkey.resizes);
  // The actions reached every way a calculation ends and the results window's handlers.
  for (const int count : monkey.ways) QVERIFY(count > 0);
  // These demands, like the one on the four ways, depend on chance: a run with very few actions
  // may miss one of them and fail without any fault in the windows.
  QVERIFY(monkey.header_presses > 0);
  QVERIFY(monkey.resizes > 0);
}

// Creates the QApplication that the windows need. The generated file is included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(RobustnessTest)
#include "robustness_test.moc"
