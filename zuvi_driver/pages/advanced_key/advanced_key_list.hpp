#pragma once
// The "Active Advanced Keys" panel: one tile per binding of the page's list,
// in its order, wrapped into rows in a scrolling area. A tile shows the
// layer, the kind and what the binding does (its functions' keys, or an
// SOCD's mode); tapping it opens the binding, its bin removes it.
#include <QScrollArea>
#include <functional>
#include <memory>

#include "pages/advanced_key/advanced_key_model.hpp"
#include "widgets/common/widget_container.hpp"

class AdvancedKeyList : public WidgetContainer {
 public:
  static constexpr int kHeight = 460;
  using OnBinding = std::function<void(const std::shared_ptr<AdvancedKeyInfo>&)>;

  AdvancedKeyList(const advanced_key::Bindings& bindings, OnBinding onSelected, OnBinding onRemove,
                  QWidget* parent = nullptr);

  // The tiles shown, in order.
  QList<QWidget*> tiles() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScrollArea* scroll_;
  QWidget* tiles_;
};
