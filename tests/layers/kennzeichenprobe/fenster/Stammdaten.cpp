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
