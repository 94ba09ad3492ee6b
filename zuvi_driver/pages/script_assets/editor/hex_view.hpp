#pragma once
// The script's bytes as a table, 16 to a row: the bytes read from the slot,
// then the image of each save. Shown beside the editor in developer mode.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QTableView>

#include "services/state/state_data.hpp"

class HexTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setBytes(QByteArray bytes);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QByteArray bytes_;
};

class HexView : public QTableView {
 public:
  explicit HexView(StateData<QByteArray>& hexes, QWidget* parent = nullptr);
  ~HexView() override;
  HexTableModel* table() const { return model_; }

 private:
  HexTableModel* model_;
  StateData<QByteArray>::Listener listener_;
};
