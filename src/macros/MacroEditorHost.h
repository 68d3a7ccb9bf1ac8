#pragma once

#include <QString>

// What the macro editor reaches of the main window: the macro being edited and the
// help column, which carries its help lines until the panel stores them.
class MacroEditorHost {
public:
    virtual ~MacroEditorHost() = default;

    virtual int GetCurrentList() const = 0;
    virtual int EditCmdIndex() const = 0;
    virtual QString GetCmdName(int list, int k) const = 0;
    virtual QString GetCmdData(int list, int k) const = 0;
    virtual void SetCmdName(int list, int k, const QString& text) = 0;
    virtual void SetCmdData(int list, int k, const QString& text) = 0;
    // i = 1..12
    virtual QString helpLine(int i) const = 0;
    virtual void setHelpLine(int i, const QString& text) = 0;
};
