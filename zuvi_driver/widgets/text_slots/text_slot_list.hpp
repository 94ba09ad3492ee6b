#pragma once
// The rows of the texts and passwords pages: one row per device slot, in
// slot order, each led by a drag handle and the slot's number. Dragging a
// row by its handle and letting go elsewhere moves it there; a line shows
// where it will land. The list only reports the move: the page moves its
// records and then the row (moveRow), so what is shown follows what the
// page holds.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QVBoxLayout;

class TextSlotList : public QWidget {
 public:
  // `from` and `to` are positions, `to` the moved row's position after the move.
  using OnMove = std::function<void(int from, int to)>;

  // The text of the number of the row at a position.
  using Numbering = std::function<QString(int position)>;

  explicit TextSlotList(OnMove onMove, QWidget* parent = nullptr);

  // Numbers the rows with `numbering` from now on (slot numbers from 01 by
  // default).
  void setNumbering(Numbering numbering);

  // Replaces the rows; the list takes them.
  void setRows(const std::vector<QWidget*>& rows);
  int rowCount() const { return int(rows_.size()); }
  // The row given at `position` as it stands now.
  QWidget* row(int position) const;
  // The drag handle of the row at `position`.
  QWidget* handle(int position) const;
  // Moves a row; the numbers stay with the positions.
  void moveRow(int from, int to);

  // Used by the handles while they are dragged.
  void dragged(QWidget* handle, QPoint inList);
  void dropped(QWidget* handle, QPoint inList);

 private:
  struct Row {
    QWidget* frame;   // handle, number and the caller's row
    QWidget* handle;
    QLabel* number;
    QWidget* content;
  };

  int positionOf(const QWidget* handle) const;
  // Where the row at `from` lands when it is let go at height `y`.
  int landingAt(int from, int y) const;
  void renumber();

  OnMove onMove_;
  Numbering numbering_;
  QVBoxLayout* column_;
  QFrame* dropLine_;
  std::vector<Row> rows_;
};
