#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/platform.h"
#include "ui/classic/click_label.h"
#include "ui/classic/drop_down_list.h"
#include "ui/classic/group_panel.h"
#include "ui/classic/main_window.h"
#include "ui/classic/results_window.h"
#include "ui/classic/spin_edit.h"
#include "ui/classic/string_grid.h"
#include "ui/classic/workspace.h"
#include "ui/common/dialogs.h"

namespace brelune::ui::test {

// Records what the program would show instead of opening modal boxes.
class FakeDialogs : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowError(const QString& text) override;
  void ShowResults(QDialog& window) override;
  void OpenAddress(const QUrl& url) override;

  // Everything shown, in order, as "message:<text>", "error:<text>" or "results".
  QStringList shown;
  // The addresses the desktop was asked to open; none is opened.
  QList<QUrl> opened;
  // Stands for the user while the results window is "modal"; by default it shows the
  // window without a modal loop and leaves it open.
  std::function<void(QDialog&)> while_results_shown;
};

// A series folder of the test's own.
class SeriesDir {
 public:
  SeriesDir();
  void Write(const QString& name, const QByteArray& content);
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// The controls of both windows, found by the names the design gives them (their Qt object
// names), as a reader of the design knows them.
struct Form1Controls {
  explicit Form1Controls(const QWidget& form);

  DropDownList* ComboBoxTypeCalcul;
  QLabel* ImageRC;
  QLabel* ImageRpara;
  QLabel* ImageRserie;
  GroupPanel* GroupBox1;
  GroupPanel* GroupBox2;
  DropDownList* ComboBoxSerieA;
  DropDownList* ComboBoxSerieB;
  UnitComboBox* ComboBoxUniteMinA;
  UnitComboBox* ComboBoxUniteMaxA;
  UnitComboBox* ComboBoxUniteMinB;
  UnitComboBox* ComboBoxUniteMaxB;
  DropDownList* ComboBoxValAmin;
  DropDownList* ComboBoxValAmax;
  DropDownList* ComboBoxValBmin;
  DropDownList* ComboBoxValBmax;
  QLineEdit* EditVal;
  SpinEdit* CSpinEditTolerance;
  ClickLabel* Label8;
  ClickLabel* Label7;
  ClickLabel* LabelRunCalul;
  ClickLabel* Label14;
  ClickLabel* LabelLienSite;
  QLabel* Label1;
  ResultsWindow* FormResultat;
  StringGrid* GridResultat;
};

// The column the results window orders by, as the grid's column index.
inline int SortColumnOf(const ResultsWindow& results) {
  return static_cast<int>(results.SortColumn());
}

// Both windows as the program builds them, over a series folder and fake dialogs.
class Windows {
 public:
  // Builds the main window (raising its construction error) and the results window.
  explicit Windows(const QString& series_folder);
  ~Windows();

  // Shows the main window and makes it active, as the program does at start.
  bool Show();

  Workspace workspace;
  platform::DiskSeriesFolder folder;
  FakeDialogs dialogs;
  std::unique_ptr<MainWindow> form;
  // Its controls and the results window's, by design name.
  Form1Controls c;
};

// Drops the offscreen platform's notes about raising windows and grabbing the keyboard.
// Called from initTestCase, after the test library has set its own message handler.
void QuietOffscreenWarnings();

// The user picks item `index` of a selector from its opened list, with the keyboard.
void Pick(QComboBox* box, int index);
// The centre of `control` in the coordinates of `window`, which holds it at any depth.
QPoint CentreIn(const QWidget* window, const QWidget* control);
// The rectangle `control` covers, in the coordinates of `window`.
QRect GeometryIn(const QWidget* window, const QWidget* control);
// A left click at a point of the main window, on whatever control lies there.
void ClickAt(QWidget* window, QPoint point);
// Replaces the text of a field by typing, as the user does.
void TypeInto(QWidget* field, const QString& text);
QStringList Items(const QComboBox* box);
// A press and release of `button` at grid coordinates x, y (0, 0 the header row's top-left
// corner, which is pressed there too), on the header or the cells, whichever lies there.
void PressGrid(StringGrid* grid, Qt::MouseButton button, int x, int y);

// What the user can see and set in each control of the main window, by control name: the
// selection, the item list, the text.
QMap<QString, QString> ControlStates(const QWidget& form);

// A series of three values and its candidate list.
inline const QByteArray kTrois = "100\n220\n470\n";
inline const QStringList kTroisCandidates = {"1",  "2.2", "4.7", "10", "22",
                                             "47", "100", "220", "470"};

// The twelve-value series and its candidate list, written with ".".
inline const QByteArray kE12 = "100\n120\n150\n180\n220\n270\n330\n390\n470\n560\n680\n820\n";
QStringList E12Candidates();

}  // namespace brelune::ui::test
