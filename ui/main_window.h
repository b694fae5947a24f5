#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "core/search.h"
#include "core/series.h"
#include "ui/frame_known.h"
#include "ui/workspace.h"

class QLabel;
class QLineEdit;

namespace brelune::ui {

class ClickLabel;
class Dialogs;
class DropDownList;
class GroupPanel;
class ResultsWindow;
class RunButton;
class SpinEdit;
class UnitComboBox;

// The selectors of one side of the search, inside the side's group box.
struct SideControls {
  GroupPanel* group = nullptr;
  DropDownList* series = nullptr;
  UnitComboBox* unit_low = nullptr;
  DropDownList* value_low = nullptr;
  DropDownList* value_high = nullptr;
  UnitComboBox* unit_high = nullptr;

  // The prefixes and list values the selectors choose, over the side's candidates.
  SideRange Range(const CandidateList& candidates) const;
};

// The main window: the operation, for each side a series, a range of values and a range
// of unit prefixes, the wanted value and the tolerance; the run button starts a
// calculation whose matches the results window shows.
//
// Glossary: each control's design name, kept as its Qt object name, and its member.
//   Form1                   this window
//   ComboBoxTypeCalcul      operation_            the operation selector
//   ImageRC                 product_picture_      shown for A x B
//   ImageRpara              parallel_picture_     shown for (A x B) / (A + B)
//   ImageRserie             sum_picture_          shown for A + B
//   GroupBox1, GroupBox2    side_a_.group, side_b_.group
//   ComboBoxSerieA/B        side_?.series         the series file of the side
//   ComboBoxValAmin/Bmin    side_?.value_low      the lowest list value
//   ComboBoxValAmax/Bmax    side_?.value_high     the highest list value
//   ComboBoxUniteMinA/B     side_?.unit_low       the lowest unit prefix
//   ComboBoxUniteMaxA/B     side_?.unit_high      the highest unit prefix
//   EditVal                 wanted_value_         the wanted value as typed
//   CSpinEditTolerance      tolerance_            the tolerance in percent
//   Label8, Label7,         run_button_           the four labels of the run button
//     LabelRunCalul, Label14
//   LabelLienSite           link_                 the author's web address
//   FormResultat            results_window_       the results window
// The captions (Label1 … Label6, Label9 … Label13) and the hidden text box MemoTmp carry
// their design names too but need no member.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 328;
  static constexpr int kClientHeight = 187;

  // Builds every control, lists the series of `folder` and loads the first one on both
  // sides. Raises Error when that fails; the window is then not to be shown.
  MainWindow(Workspace& workspace, const SeriesFolder& folder, Dialogs& dialogs,
             QWidget* parent = nullptr);

  // The results window the run button shows; set once it exists.
  void SetResultsWindow(ResultsWindow* results_window) { results_window_ = results_window; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  enum class Side { A, B };

  // Creates and places every control (main_window_layout.cpp).
  void CreateControls();
  void ConnectHandlers();
  // Centres the window, `frame` being the frame around its client area.
  void Centre(const QMargins& frame);

  // The handlers, named after the control and the event.
  void FormCreate();
  void FormMouseMove();
  void ComboBoxSerieAChange();
  void ComboBoxSerieBChange();
  void ComboBoxTypeCalculChange(int index);
  void LabelRunCalulClick();
  void LabelRunCalulMouseMove();
  void LabelLienSiteClick();
  void LabelLienSiteMouseMove();

  void LoadSerie(Side side);
  // Runs a handler's body; an error ends only the handler and is shown.
  template <typename Body>
  void Guarded(Body&& body);

  Workspace& workspace_;
  const SeriesFolder& folder_;
  Dialogs& dialogs_;
  ResultsWindow* results_window_ = nullptr;
  // The series names as listed, the series selectors' items standing for them.
  std::vector<std::string> series_names_;
  FrameKnown frame_known_;

  DropDownList* operation_ = nullptr;
  QLabel* product_picture_ = nullptr;
  QLabel* parallel_picture_ = nullptr;
  QLabel* sum_picture_ = nullptr;
  SideControls side_a_;
  SideControls side_b_;
  QLineEdit* wanted_value_ = nullptr;
  SpinEdit* tolerance_ = nullptr;
  RunButton* run_button_ = nullptr;
  ClickLabel* link_ = nullptr;
};

}  // namespace brelune::ui
