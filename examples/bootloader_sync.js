// Brings a boot loader into step: "?" until it answers "Synchronized", then the same word
// back until it says OK. Gives up after 20 tries or 10 seconds, whichever comes first.
//   parvelo --script examples/bootloader_sync.js --port ttyUSB0 --baud 115200

var TRIES = 20, GIVE_UP_MS = 10000;
var started = Date.now();
var synced = false;
for (var attempt = 1; attempt <= TRIES && !synced; ++attempt) {
    if (Date.now() - started > GIVE_UP_MS)
        break;
    send("?", "");
    try {
        expect("Synchronized", 250);
        synced = true;
    } catch (e) {
        // No answer yet: the loader may still be starting.
    }
}
if (!synced) {
    print("the boot loader did not answer after " + (attempt - 1) + " tries");
    exit(2);
}
send("Synchronized", "$0D$0A");
expect(/OK\r?\n/, 1000);
print("in step with the boot loader after " + (attempt - 1) + " tries");
