#pragma once
#include <memory>

class NfDatabase;
class NfDesk;

// A message box of the toolkit shown over the other windows; deleting the
// handle closes it.
class NfMessageBox {
public:
    virtual ~NfMessageBox() = default;
    virtual void SetMessage(const char* text) = 0;
};

// What the core needs of the layers built on it: the toolkit's windows and
// message boxes, and the types built into the framework (the interactive
// house scenery). Whoever assembles the engine (the game program, vorun,
// the test kits) makes one and hands it to the root, which owns it from its
// construction to its end and reaches those layers only through it: the
// core neither includes nor links anything of them.
class NfLayers {
public:
    virtual ~NfLayers() = default;

    virtual NfDesk& GetDesk() = 0;
    // Makes the built-in types in a new type database, in their fixed order.
    virtual void CreateBuiltinTypes(NfDatabase* database) = 0;
    virtual std::unique_ptr<NfMessageBox> ShowMessage(const char* caption, const char* text) = 0;
};
