// A shared library without the exports of an object server.
extern "C" int QnComNoExportsValue() {
    return 7;
}
