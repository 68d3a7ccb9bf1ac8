/*
 * Records what the command line changed and, at close, puts the stored value back into every field
 * the user left as the option set it.
 */
#include "app/StartOverrides.h"

#include "core/MacroStore.h"

void StartOverrides::remember(const StartOptions& options, const MainSettings& stored,
                              int currentList, bool listWasHex) {
    m_options = options;
    m_stored = stored;
    // Only a list that --hex will really switch is remembered; one already in HEX mode stays so at
    // close.
    if (options.hex && !listWasHex)
        m_hexList = currentList;
}

void StartOverrides::restoreUnchanged(const Shown& shown, MainSettings& gathered,
                                      MacroStore& macros) const {
    using Field = MainSettings::PortField;
    // A port box still showing the --port text gets the stored port back; a port the user typed
    // over is kept.
    if (m_options.port && shown.portText == *m_options.port)
        gathered.copyField(Field::PortName, m_stored);
    if (m_options.baud && shown.baudText == *m_options.baud)
        gathered.copyField(Field::BaudRate, m_stored);
    if (m_options.timeRx && shown.timeRx == *m_options.timeRx)
        gathered.copyField(Field::TimeRx, m_stored);
    if (m_hexList && macros.list(*m_hexList).isHex())
        macros.list(*m_hexList).setHex(false);
}
