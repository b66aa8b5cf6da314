// A pupil editor of its own and a read-back of its own that write the flag bytes past the
// fourth compulsory-elective row's writer.
using S = SchuelerSatz;

void ankreuzen(SchuelerSatz& s, const SchuelerSatz& lehrer, bool an, ZTeil teil)
{
    s.setZeugnisdaten(SchuelerSatz::Z_LEGASTHENIE, an ? "1" : "0"); // benannt
    s.setZeugnisdaten( // benannt
        S :: Z_LRS, QStringLiteral("1"));
    s.setZeugnisdaten(S::Z_NOTEN_WPFL, lehrer.zeugnisdaten(S::Z_NOTEN_WPFL)); // benannt
    s.setZeugnisdaten(ZTeil{48, 1}, "1"); // benannt
    s.setZeugnisdaten(ZTeil{35, 16}, QString(16, ' ')); // benannt
    s.setZeugnisdaten(ZTeil{S::Z_LRS.pos, 1}, "1"); // benannt
    s.setZeugnisdaten(teil, "1"); // benannt
    auto setze = [&](ZTeil t, const QString& w) { s.setZeugnisdaten(t, w); }; // benannt
    setze(S::Z_LRS, QStringLiteral("1")); // benannt
    s.setText(SchuelerSatz::ZEUGNISDATEN, lehrer.text(SchuelerSatz::ZEUGNISDATEN)); // benannt
    s.setBytes(S::ZEUGNISDATEN, lehrer.bytes(S::ZEUGNISDATEN)); // benannt
}

void merken(VlGlobal& g, ZeugnisKontext& k)
{
    g.ZeugnisTeile[25] = QStringLiteral("1"); // benannt
    g.ZeugnisTeile[4].replace(13, 1, QStringLiteral("1")); // benannt
    g.ZeugnisTeile[26][0] = QLatin1Char('1'); // benannt
    k.teile[4] = QString(16, ' '); // benannt
}

// The bytes reached another way: the record's bytes whole, a pointer to a setter, the parts in
// memory through a list's members, at(), a reference or a pointer, a swap, all parts at once.
void umwege(SchuelerSatz& s, VlGlobal& g, const VlGlobal& andere, QStringList& teile, QString& ersatz)
{
    QByteArray roh = s.roh();
    roh[267] = '1'; // benannt
    s.setRoh(roh);
    QByteArray daten = s.bytes(S::ZEUGNISDATEN);
    daten[47] = '1'; // benannt
    daten[S::Z_LRS.pos - 1] = '1'; // benannt
    daten.replace(48, 1, "1"); // benannt
    auto setzen = &SchuelerSatz::setZeugnisdaten; // benannt
    (s.*setzen)(S::Z_LRS, QStringLiteral("1"));
    std::invoke(&SchuelerSatz::setZeugnisdaten, s, S::Z_LEGASTHENIE, QStringLiteral("1")); // benannt
    std::invoke(&S::setText, s, S::ZEUGNISDATEN, andere.AktSchueler.text(S::ZEUGNISDATEN)); // benannt
    g.ZeugnisTeile.at(25) = QStringLiteral("1"); // benannt
    teile.replace(25, QStringLiteral("1")); // benannt
    g.ZeugnisTeile.replace(26, QStringLiteral("1")); // benannt
    QString& lrs = g.ZeugnisTeile[26]; // benannt
    lrs = QStringLiteral("1");
    auto* legasthenie = &g.ZeugnisTeile[25]; // benannt
    *legasthenie = QStringLiteral("1");
    ankreuzenMit(&g.ZeugnisTeile[26]); // benannt
    const auto spaeter = [&merk = g.ZeugnisTeile[26]] { merk = QStringLiteral("1"); }; // benannt
    std::swap(g.ZeugnisTeile[25], g.ZeugnisTeile[5]); // benannt
    qSwap(teile[26], ersatz); // benannt
    ersatz = std::exchange(g.ZeugnisTeile.at(4), QString()); // benannt
    g.ZeugnisTeile[26].swap(ersatz); // benannt
    std::swap(g.ZeugnisTeile, andere.ZeugnisTeile); // benannt
    g.ZeugnisTeile.fill(QString()); // benannt
    g.ZeugnisTeile = andere.ZeugnisTeile; // benannt
    for (QString& t : g.ZeugnisTeile) // benannt
        t.clear();
}

// Not writes of those bytes: other parts, reads, comparisons, words in comments and texts.
void anderes(SchuelerSatz& s, VlGlobal& g)
{
    s.setZeugnisdaten(S::Z_NOTEN, QString(30, '.'));
    s.setZeugnisdaten(SchuelerSatz::Z_FSABGELEGT1, "1");
    s.setZeugnisdaten(ZTeil{212, 4}, "0000");
    s.setZeugnisdaten(ZTeil{50, 1}, "3");
    s.setText(S::WAHLPFLICHTF4, QStringLiteral("WIK"));
    const QString zeilen = g.ZeugnisTeile[4];
    if (g.ZeugnisTeile[25] == QLatin1String("1"))
        melden(QStringLiteral("s.setZeugnisdaten(S::Z_LRS, 1) und ZeugnisTeile[26] = 1"));
    // s.setZeugnisdaten(S::Z_LEGASTHENIE, "1");
}

// Nor these: a reference that cannot change a part, copies and reads of the parts, other parts
// of a list, a swap of other strings, a pointer to a reader, a field setter's pointer for
// another field.
void lesen(SchuelerSatz& s, VlGlobal& g, QStringList& teile, QString& a, QString& b, QByteArray& daten)
{
    const QString& lrs = g.ZeugnisTeile[26];
    QString kopie = g.ZeugnisTeile.at(25);
    const bool gleich = g.ZeugnisTeile[25] == lrs;
    teile.replace(5, kopie);
    g.ZeugnisTeile[7] = a;
    std::swap(a, b);
    std::swap(teile[5], teile[6]);
    for (const QString& t : g.ZeugnisTeile)
        melden(t);
    auto lies = &SchuelerSatz::zeugnisdaten;
    std::invoke(&S::setText, s, S::FAMILIENNAME, a);
    const QByteArray roh = s.roh();
    const char lrs = daten[48];
    s.setRoh(roh);
    daten[50] = '3';
}
