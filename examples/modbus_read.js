// Reads two holding registers from Modbus RTU device 1 and checks the answer's CRC.
//   parvelo --script examples/modbus_read.js --port ttyUSB0 --baud 9600 --timerx 5
// The request goes out in HEX with the CRC template in its tail, which appends the
// CRC-16/MODBUS of the command, low byte first; the tail starts with the space that
// parts its bytes from the command's.

var DEVICE = 0x01, FUNCTION = 0x03, FIRST = 0x0000, COUNT = 2;

function crc16modbus(bytes) {
    var crc = 0xFFFF;
    for (var i = 0; i < bytes.length; ++i) {
        crc ^= bytes[i];
        for (var bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >>> 1) ^ 0xA001 : crc >>> 1;
    }
    return crc;
}

function hex(value, digits) {
    var text = value.toString(16).toUpperCase();
    while (text.length < digits)
        text = "0" + text;
    return text;
}

var answer = [];
onPacket(function (p) {
    for (var i = 0; i < p.bytes.length; ++i)
        answer.push(p.bytes[i]);
});

var request = [DEVICE, FUNCTION, FIRST >> 8, FIRST & 0xFF, COUNT >> 8, COUNT & 0xFF];
sendHex(request.map(function (b) { return hex(b, 2); }).join(" "), " [CRC-16/MODBUS (0..n)]");

// Address, function, byte count, the registers, two bytes of CRC.
var expected = 3 + 2 * COUNT + 2;
for (var waited = 0; answer.length < expected && waited < 1000; waited += 10)
    wait(10);
if (answer.length < expected) {
    print("no whole answer: " + answer.length + " of " + expected + " bytes");
    exit(1);
}
var frame = answer.slice(0, expected);
var crc = frame[expected - 2] | (frame[expected - 1] << 8);
if (crc16modbus(frame.slice(0, expected - 2)) !== crc) {
    print("the answer's CRC is wrong: " + frame.map(function (b) { return hex(b, 2); }).join(" "));
    exit(1);
}
if (frame[0] !== DEVICE || frame[1] !== FUNCTION) {
    print("an answer to something else: " + frame.map(function (b) { return hex(b, 2); }).join(" "));
    exit(1);
}
for (var r = 0; r < COUNT; ++r)
    print("register " + (FIRST + r) + " = " + ((frame[3 + 2 * r] << 8) | frame[4 + 2 * r]));
exit(0);
