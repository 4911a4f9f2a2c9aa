#pragma once

class NfConsole;

// What the options' game page holds: three check boxes, three drag bars
// (0 to 1) and one more check box, each standing for a console variable.
class GameOptionsPageModel {
public:
    static constexpr int kControls = 7;

    enum KIND { kCheck, kDrag };
    struct Control {
        KIND kind;
        const char* variable;
        int label;
        // Drag bars: page value = variable x scale - offset x scale;
        // variable = (int)(page value x range + base).
        float scale;
        int offset;
        float range;
        float base;
    };
    static const Control& ControlAt(int index);

    // The page's values from the console.
    void Load(NfConsole& console);
    // The seven "sets" lines, in table order.
    void Apply(NfConsole& console) const;
    // The variable's value for a drag bar position.
    static int VariableValue(const Control& control, float position);

    float value[kControls] = {}; // check boxes: 0 or 1
};
