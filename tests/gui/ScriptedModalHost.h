#pragma once

#include "ui/IModalHost.h"

#include <QDialog>
#include <QStringList>

#include <functional>

// Records every question the program asks and answers as the test says; no real
// modal ever waits.
class ScriptedModalHost final : public IModalHost {
public:
    QStringList messages;
    QStringList dialogsRun; // object names of the program's windows run modally
    QString fileToOpen;
    QString folderToChoose;
    QStringList folderPrompts;
    std::optional<QFont> fontToChoose;
    std::optional<QColor> colourToChoose;      // none: the colour dialog is cancelled
    std::optional<FontChoice> fontDialogStart; // what the last font dialog was preset with
    // Acts inside the modal run of one of the program's windows (for example, press its button).
    std::function<int(QDialog*)> onDialog;

    // Acts while a message is open (for example, a quit signal comes).
    std::function<void(const QString&)> onMessage;

    // Questions asked, and the answers to give in turn (no, once they run out).
    QStringList questions;
    QList<bool> answers;
    // Acts while a question is open, before it is answered.
    std::function<void(const QString&)> onQuestion;
    bool ask(const QString& text, const QString&, const QString&) override {
        questions << text;
        if (onQuestion)
            onQuestion(text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    void showMessage(const QString& text) override {
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    int runDialog(QDialog* dialog) override {
        dialogsRun << dialog->objectName();
        return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
    }
    QStringList openFileStarts; // where each file-open dialog started
    QString chooseOpenFile(QWidget*, const QString& start, const QString&) override {
        openFileStarts << start;
        return fileToOpen;
    }
    QString fileToSave;              // empty: the save dialog is cancelled
    QStringList saveFileSuggestions; // what each save dialog proposed
    QString chooseSaveFile(QWidget*, const QString& suggested, const QString&) override {
        saveFileSuggestions << suggested;
        return fileToSave;
    }
    QString chooseFolder(QWidget*, const QString& prompt, const QString&) override {
        folderPrompts << prompt;
        return folderToChoose;
    }
    std::optional<FontChoice> chooseFont(QWidget*, const FontChoice& initial) override {
        fontDialogStart = initial;
        if (!fontToChoose)
            return std::nullopt;
        return FontChoice{*fontToChoose, colourToChoose.value_or(initial.colour)};
    }
};
