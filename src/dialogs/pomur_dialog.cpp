/*
 * Offers one channel row, whose option list is sized by modules times AC inputs per module: 2
 * modules of 4 give 8.
 */
#include "dialogs/pomur_dialog.h"

#include "instrument/instrument.h"
#include "texts/channel_texts.h"
#include "texts/lubrication_texts.h"

void PomurDialog::BuildRows() {
    AddFieldRow(texts::PomurDlg().Channel, format_channel_number(&settings_.channel, 1), kChannel,
                settings_.channel);
}

void PomurDialog::FillOptions(int rowId) {
    if (rowId == kChannel)
        AddChannelOptions(instrument().moduleCount * instrument().acPerModule);
}
