#include "ui/shortcut.h"

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/form.h"

#include <QKeySequence>
#include <QShortcut>

namespace ui {

namespace {
int qtKey(int vk) {
    if (vk >= VK_F1 && vk < VK_F1 + 12) return Qt::Key_F1 + (vk - VK_F1);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk; // Qt uses the same codes
    return 0;
}
} // namespace

void addShortcut(TForm& form, int vk, bool ctrl, std::function<void()> action) {
    const int key = qtKey(vk);
    if (key == 0) return;
    auto* s = new QShortcut(QKeySequence(key | (ctrl ? int(Qt::ControlModifier) : 0)), &form);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, &form, [action = std::move(action)] {
        if (action) guarded(action);
    });
}

} // namespace ui
