#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

// The log font as the font dialog offers it: the typeface's size and style, and a colour.
struct FontChoice {
    QFont font;
    QColor colour;
};

// Every question the program puts to the user passes through here, so that the
// windows can be driven by tests without a real modal ever waiting.
class IModalHost {
public:
    virtual ~IModalHost() = default;

    // A message box with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // A message box with two answers, yes first; true for yes. Closing the box answers no.
    virtual bool ask(const QString& text, const QString& yes, const QString& no) = 0;
    // Runs one of the program's own windows modally; returns its result code.
    virtual int runDialog(QDialog* dialog) = 0;
    virtual QString chooseOpenFile(QWidget* parent, const QString& dir, const QString& filter) = 0;
    // A file to write, proposed as `suggested`; empty when cancelled. The dialog asks before
    // a file is replaced.
    virtual QString chooseSaveFile(QWidget* parent, const QString& suggested,
                                   const QString& filter) = 0;
    // A directory, without a trailing separator; empty when cancelled. prompt says what it is for.
    virtual QString chooseFolder(QWidget* parent, const QString& prompt, const QString& dir) = 0;
    // Nothing when the user cancels the font; a cancelled colour keeps the initial one.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) = 0;
    // The window the questions belong to, once it exists: a message is centred on it.
    virtual void setParentWindow(QWidget* window) { (void)window; }
};
