#pragma once

#include <QLabel>
#include <QMargins>
#include <QPlainTextEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "core/series.h"
#include "ui/click_label.h"
#include "ui/drop_down_list.h"
#include "ui/group_panel.h"
#include "ui/spin_edit.h"
#include "ui/workspace.h"

class QLineEdit;

namespace brelune::ui {

class Dialogs;
class TFormResultat;

// The main window: the operation, for each side a series, a range of values and a range
// of unit prefixes, the wanted value and the tolerance; the run button starts a
// calculation whose matches the results window shows.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 328;
  static constexpr int kClientHeight = 187;

  // Builds every control, lists the series of `folder` and loads the first one on both
  // sides. Raises Error when that fails; the window is then not to be shown.
  TForm1(Workspace& workspace, const SeriesFolder& folder, Dialogs& dialogs,
         QWidget* parent = nullptr);

  // The results window the run button shows; set once it exists.
  TFormResultat* FormResultat = nullptr;

  void FormCreate();
  void FormMouseMove();
  void ComboBoxSerieAChange();
  void ComboBoxSerieBChange();
  void ComboBoxTypeCalculChange();
  void LabelRunCalulClick();
  void LabelRunCalulMouseMove();
  void LabelLienSiteClick();
  void LabelLienSiteMouseMove();

  // Controls, in creation order: a later one lies over an earlier one.
  ClickLabel* Label8;
  ClickLabel* Label7;
  QLabel* Label2;
  QLabel* Label1;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label6;
  ClickLabel* LabelLienSite;
  ClickLabel* LabelRunCalul;
  ClickLabel* Label14;
  QLabel* ImageRpara;
  QLabel* ImageRC;
  QLabel* ImageRserie;
  DropDownList* ComboBoxTypeCalcul;
  QPlainTextEdit* MemoTmp;
  GroupPanel* GroupBox1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  DropDownList* ComboBoxSerieA;
  UnitComboBox* ComboBoxUniteMinA;
  DropDownList* ComboBoxValAmin;
  DropDownList* ComboBoxValAmax;
  UnitComboBox* ComboBoxUniteMaxA;
  QLineEdit* EditVal;
  TCSpinEdit* CSpinEditTolerance;
  GroupPanel* GroupBox2;
  QLabel* Label11;
  QLabel* Label12;
  QLabel* Label13;
  DropDownList* ComboBoxSerieB;
  UnitComboBox* ComboBoxUniteMinB;
  DropDownList* ComboBoxValBmin;
  DropDownList* ComboBoxValBmax;
  UnitComboBox* ComboBoxUniteMaxB;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  enum class Side { A, B };
  void CreateControls();
  // Centres the window, `frame` being the frame around its client area.
  void Centre(const QMargins& frame);
  // Centres it once more as soon as its frame is known.
  void CentreFramed();
  void ConnectHandlers();
  void LoadSerie(Side side);
  // Runs a handler's body; an error ends only the handler and is shown.
  template <typename Body>
  void Guarded(Body&& body);

  Workspace& workspace_;
  const SeriesFolder& folder_;
  Dialogs& dialogs_;
  // The series names as listed, the selectors' items standing for them.
  std::vector<std::string> series_names_;
  bool centred_framed_ = false;
};

}  // namespace brelune::ui
