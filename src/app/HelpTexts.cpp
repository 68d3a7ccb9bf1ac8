/*
 * Holds the fixed help texts as constant tables and answers lookups into them; nothing here
 * changes at run time. Each Entry ties a control's objectName to an operation name and a
 * kLabels-slot array of UTF-8 strings whose slot 0 is the title. HelpPanel reads the tables in two
 * ways: its fitFont measures every line of the general note and of every control entry to choose a
 * font size, and its hover handling looks up one entry by the objectName of the control under the
 * pointer. The strings are kept as raw UTF-8 and turned into QString only when a line is asked
 * for.
 */
#include "app/HelpTexts.h"

namespace HelpTexts {

namespace {

// A blank label still receives text, so that it is written over like the others.
constexpr const char* B = " ";

// clang-format off
const Entry kGeneralNote{"", "OutHelpHelp", {
    "Quick reference for each command",
    " A description of the commands will be displayed here.",
    " Editable help is displayed when you hover the mouse",
    " pointer over the button with  the corresponding command",
    B,
    " To edit the help, you need to open the editor and ",
    " double-click on the corresponding command in the",
    " editing mode. ",
    " To display help on controls, hold the mouse pointer ",
    " in a stationary state over the corresponding control.",
    B,
    B,
}};

// The control entries; a control gets help only if its objectName is listed here, and forControl
// takes the first match, so a duplicated name would hide the later entry. Any text added here is
// also measured by fitFont, so a longer line can shrink the font of the whole help column.
const std::array<Entry, 9> kControls{{
    {"BTConnect", "OutHelpConnect", {
        "Create a connection", B, B, B, B, B, B, B, B, B, B, B,
    }},
    {"BTRescan", "OutHelpRescan", {
        "Scan for available COM ports",
        B,
        " The algorithm takes a list of available.      ",
        " ports from the Windows registry.              ",
        " If the program is launched as a user, Windows ",
        " may not provide a list of ports, in this case,",
        " you need to select the desired port from the  ",
        " drop-down list manually.                      ",
        " The library used only supports working with   ",
        " COM1..COM9 ports, therefore, if necessary,    ",
        " reassign the name in the COM port settings.   ",
        B,
    }},
    {"AutoConnect", "OutHelpAutoConnect", {
        "Auto connect to COM port",
        B,
        "   Данная  опция  актуальна  для эмуляторов",
        "   COM-порта, когда возможно временное про-",
        "   падание порта в системе:  перезапуск  МК",
        "   или переподключение переходника USB-COM",
        B,
        "   При использовании данной опции возможна ",
        "   некорректная работа драйвера COM-порта -",
        "   возможны зависания программы.",
        B,
        B,
    }},
    {"TimeOutAns", "OutHelpTimeRX", {
        "Время накопления принимаемых данных",
        B,
        "   При получении длинных сообщений возможна",
        "   фрагментация принимаемых пакетов и вывод",
        "   данных частями в разных строках лога.",
        "   Для  исключения  данной   ситуации  есть",
        "   возможность  задать  максималльное время",
        "   накопления данных в приёмном буфере.",
        "   Данная настройка  актуальна при работе с",
        "   бинарными данными, когда нет явных приз-",
        "   наков разделения пакетов",
        B,
    }},
    {"FiltrLog", "OutHelpFiltr", {
        "Filtering log messages",
        B,
        " Здесь задаётся набор символов,по которым",
        " фильруются  выводимые  сообщения в логе.",
        " Если  окно   пустое,  то  выводятся  все",
        " данные,  отправляемые  и  получаемые  по",
        " COM-порту.",
        " Данную  возможность  удобно использовать",
        " для захвата нужных данных в т.ч. и в би-",
        " нарном режиме.",
        B,
        B,
    }},
    {"SendAsReconn", "OutHelpForConnect", {
        "Отправка команд после соединения",
        B,
        "   Если выбрана данная опция,  то  отправка",
        "   команд  начнётся  сразу  после  создания",
        "   соединения. Алгоритм отправки зависит от",
        "   выбранного режима: возможна отправка как",
        "   одной команды  в ручном  режиме,  так  и",
        "   последовательности команд из файла, если",
        "   открыт файл с командами  и выбран  режим",
        "   \"После ответа\" или \"Период, мс\"",
        B,
        B,
    }},
    {"MainStrCmd", "OutHelpConsol", {
        "Monsoon line",
        B,
        " The set of sent data is formed from ",
        " the contents of the main and additional lines.",
        " additional lines.",
        B,
        " ENTER - send command with deletion",
        " Сtrl + ENTER - send command without deleting", // the first letter is Cyrillic
        " Esc - clear a line without sending",
        " Down arrow - show previously sent commands.",
        B,
        B,
    }},
    {"AddStrCmd", "OutHelpAddConsol", {
        "Package tail",
        B,
        " Content is sent to all commands sent to ",
        " the port",
        " $XX - add a HEX number in ASCII mode,",
        " for example: $0D$0A - add \\r\\n.",
        " In binary mode, you can write without ",
        " the \"$\" symbol, but there must be a space",
        " between the numbers. You can also add a ",
        " template containing the checksum to the ",
        " tail of the message.",
        " for example: \"*[XOR_8(1..n)]$0D$0A\" ",
    }},
    {"CiklSend", "OutHelpCiklSend", {
        "Циклическая отправка",
        B,
        "  Команды из файла отправляются  циклически,",
        "  т.е. после достижения конца файла отправка",
        "  команд начинается заново, начиная с первой",
        "  команды.",
        B, B, B, B, B, B,
    }},
}};
// clang-format on

} // namespace

// A reference into the static table, valid for the whole run; callers may keep it.
const Entry& generalNote() {
    return kGeneralNote;
}

// A view over all nine entries with no copy, so fitFont's loop always sees exactly what forControl
// can return.
std::span<const Entry> controlHelp() {
    return kControls;
}

// A linear scan comparing the name with each entry's control as Latin-1; with nine entries this
// costs nothing worth caching.
const Entry* forControl(const QString& objectName) {
    for (const Entry& e : kControls)
        if (objectName == QLatin1String(e.control))
            return &e;
    // Reached for any control without its own entry; HelpPanel then shows nothing after the rest
    // time, and the lines stay blank.
    return nullptr;
}

// The index is not checked: valid values run from 0 to kLabels - 1, where 0 is the title. Decoding
// as UTF-8 on each call is what keeps the Cyrillic lines readable.
QString line(const Entry& entry, int index) {
    return QString::fromUtf8(entry.lines[size_t(index)]);
}

} // namespace HelpTexts
