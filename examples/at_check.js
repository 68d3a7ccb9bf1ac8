// Checks that a modem answers: AT until it says OK (three tries), then asks who it is.
// Run it without a window:
//   parvelo --script examples/at_check.js --port ttyUSB0 --baud 115200
// Exits 0 when the modem answered, 1 when it did not.

var answered = false;
for (var attempt = 1; attempt <= 3 && !answered; ++attempt) {
    send("AT", "$0D");
    try {
        expect(/\bOK\r?\n/, 1000);
        answered = true;
    } catch (e) {
        print("attempt " + attempt + ": no answer");
    }
}
if (!answered) {
    print("the modem does not answer AT");
    exit(1);
}

send("ATI", "$0D");
// Everything up to the OK that ends the answer; the echo and empty lines are left out.
var info = expect(/([\s\S]*?)\r?\nOK\r?\n/, 2000);
var lines = info.split(/\r?\n/).map(function (line) {
    return line.trim();
}).filter(function (line) {
    return line.length > 0 && line !== "ATI" && line !== "OK";
});
print("modem: " + lines.join(" / "));
