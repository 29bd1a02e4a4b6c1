#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "Скрипты обновления базы данных": the scripts of the program's Script folder listed, shown
// and run ("Выполнение скрипта"), written and generated from a folder of exchange files
// ("Редактирование скрипта"), and the log of the last run ("Отчет о выполнении").
class TScriptForm : public QDialog {
    Q_OBJECT

  public:
    explicit TScriptForm(QWidget *parent = nullptr);

    // Reads the script list again, keeping the selected file when it is still there.
    void readScripts();
    // "Выполнить": returns whether every command ran.
    bool runSelected();
    void openScript();
    void generate();
    bool saveScript();

    QTabWidget *tabs;
    QTreeWidget *lvScripts;
    QPlainTextEdit *mmScript;
    QPushButton *btRun;
    QLineEdit *edDescription, *edFileName;
    QPushButton *btOpen;
    QPlainTextEdit *mmText;
    QTreeWidget *tvFolders;
    QPushButton *btGenerate, *btSave;
    QPlainTextEdit *mmLog;

  protected:
    void changeEvent(QEvent *event) override;

  private:
    void showSelected();
    void readFolders();
    QPushButton *closeButton();
};

// Opens the window modally over parent.
void ShowScriptForm(QWidget *parent);
