#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "pc_clients/dorvane/presentation/dialogs/TFavsSelForm.h"

// The favourites dialog used as a user does: one click on the check of a system entry, or a new
// dialog with entries ticked and OK pressed. Test thread only; wrap a call in
// ASSERT_NO_FATAL_FAILURE where what follows needs the dialog's change.
inline void SetTick(TFavsSelForm& form, const QString& text, Qt::CheckState state)
{
    const auto found = form.SysExtsList()->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    found.front()->setCheckState(state);
}

inline void TickAndAccept(std::initializer_list<const char*> texts)
{
    TFavsSelForm form(nullptr);
    form.show();
    for (const char* text : texts)
        ASSERT_NO_FATAL_FAILURE(SetTick(form, text, Qt::Checked));
    form.btnOKClick();
    ASSERT_EQ(form.result(), QDialog::Accepted);
}
