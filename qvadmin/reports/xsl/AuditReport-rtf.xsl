<?xml version="1.0" encoding="UTF-8"?>
<!-- The audit as rich text: a title, the period and one paragraph per change. Backslashes and braces of the values are escaped. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding="UTF-8"/>
<xsl:template match="/AUDITS">
<xsl:text>{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\fs20
{\b\fs28 Audit Report}\par
</xsl:text>
<xsl:for-each select="AUDIT">
<xsl:text>Period: </xsl:text><xsl:call-template name="rtf"><xsl:with-param name="text" select="concat(User1/StartDate, ' ', User1/Delm, ' ', User1/EndDate)"/></xsl:call-template><xsl:text>\par\par
</xsl:text>
<xsl:for-each select="User">
<xsl:text>{\b </xsl:text><xsl:call-template name="rtf"><xsl:with-param name="text" select="concat(Date, ' ', Time)"/></xsl:call-template><xsl:text>}\tab </xsl:text>
<xsl:call-template name="rtf"><xsl:with-param name="text" select="Event"/></xsl:call-template><xsl:text>\par
\tab Item modified: </xsl:text><xsl:call-template name="rtf"><xsl:with-param name="text" select="Itemmodified"/></xsl:call-template><xsl:text>\par
\tab Item affected: </xsl:text><xsl:call-template name="rtf"><xsl:with-param name="text" select="Itemaffected"/></xsl:call-template><xsl:text>\par
\tab Case: </xsl:text><xsl:call-template name="rtf"><xsl:with-param name="text" select="Casename"/></xsl:call-template><xsl:text>\par
\tab User: </xsl:text><xsl:call-template name="rtf"><xsl:with-param name="text" select="Username"/></xsl:call-template><xsl:text>\par
</xsl:text>
</xsl:for-each>
</xsl:for-each>
<xsl:text>}</xsl:text>
</xsl:template>
<!-- A value as RTF text: "\", "{" and "}" escaped with a backslash. -->
<xsl:template name="rtf">
<xsl:param name="text"/>
<xsl:choose>
<xsl:when test="$text = ''"/>
<xsl:when test="contains('\{}', substring($text, 1, 1))"><xsl:text>\</xsl:text><xsl:value-of select="substring($text, 1, 1)"/><xsl:call-template name="rtf"><xsl:with-param name="text" select="substring($text, 2)"/></xsl:call-template></xsl:when>
<xsl:when test="contains($text, '\') or contains($text, '{') or contains($text, '}')"><xsl:value-of select="substring($text, 1, 1)"/><xsl:call-template name="rtf"><xsl:with-param name="text" select="substring($text, 2)"/></xsl:call-template></xsl:when>
<xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
</xsl:choose>
</xsl:template>
</xsl:stylesheet>
