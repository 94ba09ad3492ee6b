#pragma once
// The rows of the prompt pop-up: each prompt's word with the typed letters'
// first occurrence in bold, then its kind, the picked row highlighted.
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "pages/script_assets/editor/code_prompts.hpp"

class PromptListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setPrompts(QList<script_editor::CodeAsmPrompt> prompts, QString input);
  const QList<script_editor::CodeAsmPrompt>& prompts() const { return prompts_; }
  const QString& input() const { return input_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  // The word for the edit and display roles.
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<script_editor::CodeAsmPrompt> prompts_;
  QString input_;
};

class ZuviAsmCodeAutocompleteListView : public QListView {
 public:
  explicit ZuviAsmCodeAutocompleteListView(PromptListModel* model);
  QSize sizeHint() const override;

 private:
  PromptListModel* model_;
};

class PromptRowDelegate : public QStyledItemDelegate {
 public:
  explicit PromptRowDelegate(PromptListModel* model, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  PromptListModel* model_;
};
