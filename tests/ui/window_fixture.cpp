/*
 * Drives the main window in tests the way a user would, with clicks, keys and list choices sent
 * through Qt's event system. A test builds Windows over a series folder, calls Show so that the
 * window is active and can take keys, then works on the controls that Form1Controls found by
 * object name. What the program would have said or opened collects in FakeDialogs, and
 * ControlStates turns the main window into texts that two moments can be compared by. A missing
 * control or a series file that cannot be opened ends the whole test program.
 */
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace brelune::ui::test {
namespace {

// The offscreen platform says, for every opened list, that it cannot raise a window or
// grab the keyboard; that is no news to these tests.
QtMessageHandler previous_handler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  previous_handler(type, context, message);
}

// The named control of `parent`'s tree; a missing one ends the test program.
template <class Control>
Control* Find(const QObject& parent, const char* name) {
  // The search goes through all depths and also checks the class, so a control with the right name
  // but another type counts as missing.
  auto* control = parent.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) qFatal("no control named %s", name);
  return control;
}

// QTest moves a press at 0, 0 to the widget's centre; that one point is sent by hand.
void Click(QWidget* target, Qt::MouseButton button, QPoint at) {
  if (!at.isNull()) {
    QTest::mouseClick(target, button, {}, at);
    return;
  }
  const QPointF global = target->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // The last button argument lists what is still held down: the button itself during the press,
  // nothing at the release.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

}  // namespace

void QuietOffscreenWarnings() {
  // The null check makes repeated calls harmless: a second installation would store QuietHandler
  // as its own predecessor, and it would then call itself without end.
  if (previous_handler == nullptr) previous_handler = qInstallMessageHandler(QuietHandler);
}

void FakeDialogs::ShowMessage(QWidget*, const QString& text) { shown << "message:" + text; }

void FakeDialogs::ShowError(const QString& text) { shown << "error:" + text; }

void FakeDialogs::ShowResults(QDialog& window) {
  shown << QStringLiteral("results");
  // The callback replaces the showing altogether, so the window stays hidden unless the callback
  // shows it.
  if (while_results_shown) {
    while_results_shown(window);
  } else {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qWarning("the results window was not exposed");
  }
}

void FakeDialogs::OpenAddress(const QUrl& url) { opened << url; }

SeriesDir::SeriesDir() = default;

void SeriesDir::Write(const QString& name, const QByteArray& content) {
  // Opening for writing empties an existing file, so a second Write of the same name replaces the
  // series. Line ends are stored as given, and the file is closed on return.
  QFile file(dir_.filePath(name));
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a fixture series file");
  file.write(content);
}

// The results window is looked up as a child object of the form, so it must exist by now.
// FormResultat has to stay declared before GridResultat, because members are set in declaration
// order and the grid is searched inside that window.
Form1Controls::Form1Controls(const QWidget& form)
    : ComboBoxTypeCalcul(Find<DropDownList>(form, "ComboBoxTypeCalcul")),
      ImageRC(Find<QLabel>(form, "ImageRC")),
      ImageRpara(Find<QLabel>(form, "ImageRpara")),
      ImageRserie(Find<QLabel>(form, "ImageRserie")),
      GroupBox1(Find<GroupPanel>(form, "GroupBox1")),
      GroupBox2(Find<GroupPanel>(form, "GroupBox2")),
      ComboBoxSerieA(Find<DropDownList>(form, "ComboBoxSerieA")),
      ComboBoxSerieB(Find<DropDownList>(form, "ComboBoxSerieB")),
      ComboBoxUniteMinA(Find<UnitComboBox>(form, "ComboBoxUniteMinA")),
      ComboBoxUniteMaxA(Find<UnitComboBox>(form, "ComboBoxUniteMaxA")),
      ComboBoxUniteMinB(Find<UnitComboBox>(form, "ComboBoxUniteMinB")),
      ComboBoxUniteMaxB(Find<UnitComboBox>(form, "ComboBoxUniteMaxB")),
      ComboBoxValAmin(Find<DropDownList>(form, "ComboBoxValAmin")),
      ComboBoxValAmax(Find<DropDownList>(form, "ComboBoxValAmax")),
      ComboBoxValBmin(Find<DropDownList>(form, "ComboBoxValBmin")),
      ComboBoxValBmax(Find<DropDownList>(form, "ComboBoxValBmax")),
      EditVal(Find<QLineEdit>(form, "EditVal")),
      CSpinEditTolerance(Find<SpinEdit>(form, "CSpinEditTolerance")),
      Label8(Find<ClickLabel>(form, "Label8")),
      Label7(Find<ClickLabel>(form, "Label7")),
      LabelRunCalul(Find<ClickLabel>(form, "LabelRunCalul")),
      Label14(Find<ClickLabel>(form, "Label14")),
      LabelLienSite(Find<ClickLabel>(form, "LabelLienSite")),
      Label1(Find<QLabel>(form, "Label1")),
      FormResultat(Find<ResultsWindow>(form, "FormResultat")),
      GridResultat(Find<StringGrid>(*FormResultat, "GridResultat")) {}

// The class declares its members in the order they are needed: workspace, folder and dialogs
// before the window that receives them, the window before the lookup of its controls. Destruction
// runs the other way, so the window goes first.
Windows::Windows(const QString& series_folder)
    : folder(series_folder.toStdString()),
      form(std::make_unique<MainWindow>(workspace, folder, dialogs)),
      c(*form) {}

Windows::~Windows() = default;

bool Windows::Show() {
  form->show();
  form->activateWindow();
  return QTest::qWaitForWindowActive(form.get());
}

void Pick(QComboBox* box, int index) {
  box->showPopup();
  QAbstractItemView* list = box->view();
  // This only moves the list's highlight. The Return key then makes the choice, so the box raises
  // `activated` as it does for a user, which setting the box's index would not.
  list->setCurrentIndex(box->model()->index(index, box->modelColumn()));
  QTest::keyClick(list, Qt::Key_Return);
}

QPoint CentreIn(const QWidget* window, const QWidget* control) {
  // For a control of 81 by 20 the centre is (40, 9), as QRect counts its bottom edge as 19 and
  // halves downwards.
  return control->mapTo(window, control->rect().center());
}

QRect GeometryIn(const QWidget* window, const QWidget* control) {
  // The control's own geometry() is relative to its direct parent and would be off by the position
  // of a group box around it.
  return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

void ClickAt(QWidget* window, QPoint point) {
  QWidget* target = window->childAt(point);
  // Over the bare background no child is found, and the window itself takes the click.
  if (target == nullptr) target = window;
  Click(target, Qt::LeftButton, target->mapFrom(window, point));
}

void TypeInto(QWidget* field, const QString& text) {
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Backspace);
  if (!text.isEmpty()) QTest::keyClicks(field, text);
}

QStringList E12Candidates() {
  const QStringList mantissas = {"1",   "1.2", "1.5", "1.8", "2.2", "2.7",
                                 "3.3", "3.9", "4.7", "5.6", "6.8", "8.2"};
  QStringList items = mantissas;
  // The six significant digits QString::number writes by default hide the rounding of the product:
  // 8.2 times 100 becomes "820". The list has 36 texts in rising order.
  for (const QString& m : mantissas) items << QString::number(m.toDouble() * 10);
  for (const QString& m : mantissas) items << QString::number(m.toDouble() * 100);
  return items;
}

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

void PressGrid(StringGrid* grid, Qt::MouseButton button, int x, int y) {
  // The header is taken to be one row high: with rows of 18, y = 17 presses the header and y = 18
  // the cells. The viewports are the widgets that receive the mouse in a Qt scroll area.
  QWidget* target = y < grid->RowHeight() ? grid->horizontalHeader()->viewport() : grid->viewport();
  Click(target, button, target->mapFrom(grid, QPoint(x, y)));
}

QMap<QString, QString> ControlStates(const QWidget& form) {
  const Form1Controls c(form);
  QMap<QString, QString> states;
  for (const QComboBox* box : form.findChildren<QComboBox*>()) {
    const auto* unit = qobject_cast<const UnitComboBox*>(box);
    const int selected = unit != nullptr ? unit->SelectedIndex() : box->currentIndex();
    // With the third of "1", "2.2" and "4.7" chosen, a drop-down list gives "2|4.7|" followed by
    // the three items on lines of their own.
    states[box->objectName()] =
        QString::number(selected) + "|" + box->currentText() + "|" + Items(box).join('\n');
  }
  for (const QLineEdit* field : {static_cast<const QLineEdit*>(c.EditVal),
                                 static_cast<const QLineEdit*>(c.CSpinEditTolerance)}) {
    states[field->objectName()] = field->text();
  }
  for (const QWidget* picture : {c.ImageRC, c.ImageRpara, c.ImageRserie}) {
    // isHidden tells the picture's own state even before the window is shown, when isVisible would
    // be false for every picture.
    states[picture->objectName()] = picture->isHidden() ? "hidden" : "shown";
  }
  return states;
}

}  // namespace brelune::ui::test
