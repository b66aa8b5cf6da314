// A test writes its fixtures as it likes.
void fixture() { f.open(QIODevice::WriteOnly); }
