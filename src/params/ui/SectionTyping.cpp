#include "params/ui/SectionTyping.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>

namespace {

class ClickedSectionSelector : public QObject {
  public:
    explicit ClickedSectionSelector(QDateTimeEdit *edit) : QObject(edit), edit_(edit) {
        // The mouse meets the text, a line edit within the field.
        edit->findChild<QLineEdit *>()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override {
        // After the release the field has put its cursor where the click was.
        if (event->type() == QEvent::MouseButtonRelease && edit_->hasFocus())
            edit_->setSelectedSection(edit_->currentSection());
        return false;
    }

  private:
    QDateTimeEdit *edit_;
};

} // namespace

void TypeOverClickedSection(QDateTimeEdit *edit) { new ClickedSectionSelector(edit); }
