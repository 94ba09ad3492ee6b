#pragma once
// The editor of one argument of a key binding, chosen by the argument's
// type: the key picker, a number field, or one of the drop-downs. It shows
// the argument's bytes of `value` and hands every change to `write` as the
// bytes to store from the argument's offset.
#include <QWidget>
#include <functional>
#include <vector>

#include "logic/keys/key_value_bytes.hpp"
#include "pages/key_config/key_option_list_model.hpp"

class DeviceConfiguration;

using WriteArgument = std::function<void(const std::vector<int>& bytes)>;

QWidget* buildArgumentEditor(DeviceConfiguration& config, const key_option_list::ArgumentSlot& slot,
                             const KeyValueBytes& value, int mode, WriteArgument write);
