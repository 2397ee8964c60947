<?xml version="1.0" encoding="UTF-8"?>
<!-- The case list as comma-separated values: a heading line, then one line per case. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding="UTF-8"/>
<xsl:template match="/CASELISTS">
<xsl:text>Case Name,Location,Client-Matter,Comments</xsl:text><xsl:text>&#13;&#10;</xsl:text>
<xsl:for-each select="CASELIST/Case"><xsl:call-template name="field"><xsl:with-param name="text" select="Casename"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Location"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Clientmatter"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Casecomments"/></xsl:call-template><xsl:text>&#13;&#10;</xsl:text></xsl:for-each>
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
