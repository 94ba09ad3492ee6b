#pragma once
// The element list of one LCD layer: a row per element slot, in slot order,
// each numbered "#" and its slot, with a dot per function layer (lit where
// the element shows) and the name of its type; the selected element's row
// is highlighted. A tap on a row selects its element, a tap on a dot
// toggles that layer's mask bit, and a row dragged by its handle moves its
// element to another slot: every slot whose element changed is written.
//
// The list owns nothing: the elements are the page's, and it changes them
// in place (their order, their masks). It follows the page's selected
// element, whose edits it shows at once.
#include <QWidget>
#include <functional>
#include <vector>

#include "services/state/state_data.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"

class TextSlotList;

// One element's row.
class ElementRow : public QWidget {
 public:
  using LcdDrawData = zuvi::api::zuvi_device::structures::LcdDrawData;
  static constexpr int kHeight = 50;

  ElementRow(LcdDrawData element, int fnLayers, std::function<void()> onTap, std::function<void(int)> onDot,
             QWidget* parent = nullptr);

  const LcdDrawData& element() const { return element_; }
  bool selected() const { return selected_; }
  void setSelected(bool selected);
  // The type's name as shown.
  QString name() const;
  // Where the dot of function layer `layer` is drawn.
  QRect dotRect(int layer) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  LcdDrawData element_;
  int fnLayers_;
  std::function<void()> onTap_;
  std::function<void(int)> onDot_;
  bool selected_ = false;
};

class AssetLayers : public QWidget {
 public:
  using LcdDrawData = zuvi::api::zuvi_device::structures::LcdDrawData;
  using OnSelected = std::function<void(int index, const LcdDrawData& element)>;
  using OnDataChanged = std::function<void(int index, const LcdDrawData& element)>;

  // `fnLayers`: the device's number of function layers, a dot each.
  AssetLayers(std::vector<LcdDrawData>& elements, StateData<LcdDrawData>& selected, int fnLayers,
              OnSelected onSelected, OnDataChanged onDataChanged, QWidget* parent = nullptr);
  ~AssetLayers() override;

  int rowCount() const { return int(rows_.size()); }
  ElementRow* row(int position) const { return rows_.at(std::size_t(position)); }
  TextSlotList* list() const { return list_; }
  // Moves the element at `from` to position `to`, as a drag of its row does.
  void move(int from, int to);
  // The position of `element` in the list; -1 when it is not there.
  int positionOf(const LcdDrawData& element) const;

 private:
  void refresh();
  void tapped(const LcdDrawData& element);
  void dotTapped(const LcdDrawData& element, int layer);

  std::vector<LcdDrawData>& elements_;
  StateData<LcdDrawData>& selected_;
  OnSelected onSelected_;
  OnDataChanged onDataChanged_;
  TextSlotList* list_;
  std::vector<ElementRow*> rows_;  // in list order
  StateData<LcdDrawData>::Listener listener_;
};
