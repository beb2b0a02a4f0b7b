#pragma once

namespace platform {

class UITextField;

// Told of a text field's editing; held weakly by the field.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    // The Return key was pressed in the field. The field itself does nothing more.
    virtual bool textFieldShouldReturn(UITextField& textField);
};

} // namespace platform
