<?xml version="1.0" encoding="UTF-8"?>
<!-- The audit as comma-separated values: a heading line, then one line per change. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding="UTF-8"/>
<xsl:template match="/AUDITS">
<xsl:text>Date,Time,Event,Item modified,Item affected,Case,User</xsl:text><xsl:text>&#13;&#10;</xsl:text>
<xsl:for-each select="AUDIT/User"><xsl:call-template name="field"><xsl:with-param name="text" select="Date"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Time"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Event"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Itemmodified"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Itemaffected"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Casename"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Username"/></xsl:call-template><xsl:text>&#13;&#10;</xsl:text></xsl:for-each>
</xsl:template>
<!-- One field between double quotes, a double quote inside doubled. -->
<xsl:template name="field">
<xsl:param name="text"/>
<xsl:text>"</xsl:text><xsl:call-template name="doubled"><xsl:with-param name="text" select="$text"/></xsl:call-template><xsl:text>"</xsl:text>
</xsl:template>
<xsl:template name="doubled">
<xsl:param name="text"/>
<xsl:choose>
<xsl:when test="contains($text, &apos;&quot;&apos;)"><xsl:value-of select="substring-before($text, &apos;&quot;&apos;)"/><xsl:text>""</xsl:text><xsl:call-template name="doubled"><xsl:with-param name="text" select="substring-after($text, &apos;&quot;&apos;)"/></xsl:call-template></xsl:when>
<xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
</xsl:choose>
</xsl:template>
</xsl:stylesheet>
